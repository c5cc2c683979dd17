// Layered sounds. A layer is a sound description with a start time ("at", seconds), or a run
// of notes ("notes": "C5 E5 G5:2 -:1", each note `beat` seconds times its count, "-" a rest)
// played with the layer's waveform, envelope and volume; a layer whose end_frequency differs
// from its frequency slides every note by the same ratio. The layers are summed; "length"
// fixes the whole sound's length, so a music loop comes round exactly on the beat.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "engine/assets/json_read.hpp"
#include "engine/audio/sound_read.hpp"

namespace engine {

using nlohmann::json;

namespace {

struct note {
    float frequency = 0;  // 0 for a rest
    float beats = 1;
};

// "A4" is 440 Hz; sharps with '#', flats with 'b'.
std::optional<float> note_frequency(const std::string& name) {
    if (name.size() < 2) return std::nullopt;
    static const int steps[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') return std::nullopt;
    int semitone = steps[letter - 'A'];
    std::size_t at = 1;
    if (name[at] == '#') {
        ++semitone;
        ++at;
    } else if (name[at] == 'b') {
        --semitone;
        ++at;
    }
    if (at + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[at])))
        return std::nullopt;
    int octave = name[at] - '0';
    int from_a4 = (octave - 4) * 12 + semitone - 9;
    return 440.0f * static_cast<float>(std::pow(2.0, from_a4 / 12.0));
}

std::vector<note> read_notes(const std::string& text, load_context& ctx) {
    std::vector<note> out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (std::isspace(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
        std::string token = text.substr(i, end - i);
        i = end;
        note n;
        std::string name = token;
        if (auto colon = token.find(':'); colon != std::string::npos) {
            name = token.substr(0, colon);
            char* stop = nullptr;
            std::string count = token.substr(colon + 1);
            n.beats = std::strtof(count.c_str(), &stop);
            if (count.empty() || *stop != '\0' || !(n.beats > 0) || n.beats > 64) {
                ctx.error("bad note length in \"" + token + "\"");
                continue;
            }
        }
        if (name != "-") {
            auto f = note_frequency(name);
            if (!f) {
                ctx.error("unknown note \"" + name + "\" (like C4, F#5, Bb3 or - for a rest)");
                continue;
            }
            n.frequency = *f;
        }
        out.push_back(n);
    }
    return out;
}

void add_into(std::vector<float>& mix, const std::vector<float>& part, std::size_t from) {
    if (mix.size() < from + part.size()) mix.resize(from + part.size(), 0.0f);
    for (std::size_t k = 0; k < part.size(); ++k) mix[from + k] += part[k];
}

std::size_t samples_of(float seconds, int rate) {
    return static_cast<std::size_t>(std::lround(std::max(0.0f, seconds) * rate));
}

// Reads a number member in [low, high]; anything else is reported and `out` stays.
void read_in_range(const json& j, const char* key, float& out, float low, float high,
                   load_context& ctx) {
    float v = out;
    if (!json_read::read_member(j, key, v, ctx)) return;
    if (v < low || v > high)
        ctx.error_at(std::string("/") + key, std::string("\"") + key + "\" is out of range");
    else
        out = v;
}

// The mix being built. An outline keeps only its length: a long piece of music would
// otherwise fill megabytes of silence at start-up that nothing ever plays.
class mix_buffer {
public:
    explicit mix_buffer(bool render) : render_(render) {}
    bool render() const { return render_; }
    std::size_t size() const { return render_ ? samples_.size() : length_; }
    void resize(std::size_t n) {
        if (render_)
            samples_.resize(n, 0.0f);
        else
            length_ = n;
    }
    std::vector<float>& samples() { return samples_; }

private:
    bool render_;
    std::vector<float> samples_;
    std::size_t length_ = 0;
};

// A piece of the mix from sample `from` on; an outline only makes room for it.
void place(mix_buffer& mix, const sound_desc& d, int rate, std::size_t from) {
    if (mix.render())
        add_into(mix.samples(), synthesise(d, rate), from);
    else if (std::size_t n = sample_count(d, rate); n > 0 && mix.size() < from + n)
        mix.resize(from + n);
}

void render_layer(const json& layer, load_context& ctx, int rate, mix_buffer& mix) {
    sound_desc d;
    if (!read_sound_desc(layer, d, ctx, {"at", "notes", "beat"})) return;
    float at = 0, beat = 0.25f;
    read_in_range(layer, "at", at, 0, 60, ctx);
    read_in_range(layer, "beat", beat, 0.01f, 10, ctx);
    std::size_t start = samples_of(at, rate);
    auto it = layer.find("notes");
    if (it == layer.end()) {
        place(mix, d, rate, start);
        return;
    }
    std::string text;
    std::string saved = ctx.pointer;
    ctx.pointer += "/notes";
    bool ok = json_read::read(*it, text, ctx);
    std::vector<note> notes = ok ? read_notes(text, ctx) : std::vector<note>{};
    ctx.pointer = saved;
    const float slide = d.end_frequency / d.frequency;
    float t = at;
    for (const note& n : notes) {
        float length = n.beats * beat;
        if (n.frequency > 0) {
            sound_desc one = d;
            one.frequency = n.frequency;
            one.end_frequency = std::clamp(n.frequency * slide, 1.0f, 20000.0f);
            one.length = length;
            place(mix, one, rate, samples_of(t, rate));
        }
        t += length;
    }
    // Rests at the end still count towards the layer's length.
    if (mix.size() < samples_of(t, rate)) mix.resize(samples_of(t, rate));
}

}  // namespace

bool is_layered(const json& doc) { return doc.is_object() && doc.contains("layers"); }

std::shared_ptr<const sound_clip> make_layered(std::string path, const json& doc, load_context& ctx,
                                               int sample_rate, bool render) {
    for (auto& [key, value] : doc.items())
        if (key != "layers" && key != "volume" && key != "length")
            ctx.error_at("/" + key, "unknown key \"" + key + "\"");
    const json& layers = doc["layers"];
    if (!layers.is_array()) {
        ctx.error_at("/layers", "expected an array, got " + json_read::kind_of(layers));
        return nullptr;
    }
    mix_buffer mix(render);
    std::string saved = ctx.pointer;
    for (std::size_t k = 0; k < layers.size(); ++k) {
        ctx.pointer = saved + "/layers/" + std::to_string(k);
        render_layer(layers[k], ctx, sample_rate, mix);
    }
    ctx.pointer = saved;
    float volume = 1, length = 0;
    read_in_range(doc, "volume", volume, 0, 1, ctx);
    read_in_range(doc, "length", length, 0, 60, ctx);
    if (length > 0) mix.resize(samples_of(length, sample_rate));
    auto c = std::make_shared<sound_clip>();
    c->path = std::move(path);
    c->sample_rate = sample_rate;
    c->length = mix.size();
    c->outline = !render;
    if (!render) return c;
    for (float& v : mix.samples()) v = std::clamp(v * volume, -1.0f, 1.0f);
    c->samples = to_pcm16(mix.samples());
    return c;
}

}  // namespace engine
