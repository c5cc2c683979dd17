/*
 * Turns the JSON record of a sound into a clip of mono 16-bit samples. Loading looks in a cache
 * first, then reads the asset record and either hands it to make_layered() or fills a sound_desc,
 * which is synthesised as floats from -1 to 1 and converted to PCM. An outline takes the same path
 * but skips the rendering and keeps only the length, counted by the same function, so both last
 * equally long. The check of an asset uses the same readers without the cache. Resampling serves
 * the device backend, which plays a clip at other pitches.
 */
#include "engine/audio/sound.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/assets/json_read.hpp"
#include "engine/audio/audio.hpp"
#include "engine/audio/sound_read.hpp"
#include "engine/core/context.hpp"
#include "engine/core/math.hpp"

namespace engine {

using nlohmann::json;

namespace {

// The level of the envelope `t` seconds into a sound of `length` seconds.
float level_at(const envelope& e, float t, float length) {
    // Sustain holds unless the attack or decay is still running. With attack 0.1, decay 0.1 and
    // sustain 0.5, the level at 0.15 s is halfway from 1 to 0.5, so 0.75. The tests for zero also
    // keep the divisions from dividing by zero.
    float level = e.sustain;
    if (e.attack > 0 && t < e.attack)
        level = t / e.attack;
    else if (e.decay > 0 && t < e.attack + e.decay)
        level = lerp(1.0f, e.sustain, (t - e.attack) / e.decay);
    // The release counts back from the end and scales whatever level was reached, so a sound too
    // short for its attack and decay still fades out. With release 0.2 and 0.05 s left, a quarter
    // of the level remains.
    float left = length - t;
    if (e.release > 0 && left < e.release) level *= std::max(0.0f, left / e.release);
    return level;
}

// A small generator of its own: rendering a sound must not move the game's random numbers.
class noise_source {
public:
    // The shifts and xors below would turn a state of 0 into 0 for ever, so seed 0 becomes 1 and
    // gives the same noise as seed 1.
    explicit noise_source(std::uint32_t seed) : state_(seed ? seed : 1) {}
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // Maps the 32-bit state onto -1 to 1: the largest, 4294967295, divided by this is 2, less
        // 1 is 1.
        return static_cast<float>(state_) / 2147483647.5f - 1.0f;
    }

private:
    std::uint32_t state_;
};

// The order must be that of the waveform enum, because read_sound_desc() casts the index of a name
// to it.
const char* const wave_names[] = {"sine", "square", "triangle", "saw", "noise"};

std::string display_name(std::string_view path) { return "assets/" + std::string(path) + ".json"; }

// Only reports the keys; reading goes on. `also_known` lets a caller allow keys it reads itself,
// as a layer does with "at", "notes" and "beat".
void unknown_keys(const json& j, std::initializer_list<const char*> known, load_context& ctx,
                  std::initializer_list<const char*> also_known = {}) {
    auto in = [](std::initializer_list<const char*> keys, const std::string& key) {
        return std::any_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; });
    };
    for (auto& [key, value] : j.items())
        if (!in(known, key) && !in(also_known, key))
            ctx.error_at("/" + key, "unknown key \"" + key + "\"");
}

// Reads a number member that must lie in [low, high]; out of range keeps the default.
void read_ranged(const json& j, const char* key, float& out, float low, float high,
                 load_context& ctx) {
    // Read into a copy, so a value out of range never reaches `out`. Both bounds are allowed.
    float v = out;
    if (!json_read::read_member(j, key, v, ctx)) return;
    if (v < low || v > high) {
        char range[64];
        std::snprintf(range, sizeof range, "from %g to %g", static_cast<double>(low),
                      static_cast<double>(high));
        ctx.error_at(std::string("/") + key, std::string("\"") + key + "\" must be " + range);
        return;
    }
    out = v;
}

}  // namespace

// False only when `doc` is not an object. A bad member is reported and leaves what `d` already
// held, so `d` must come in with usable defaults.
bool read_sound_desc(const json& doc, sound_desc& d, load_context& ctx,
                     std::initializer_list<const char*> also_known) {
    if (!doc.is_object()) {
        ctx.error("expected a sound object, got " + json_read::kind_of(doc));
        return false;
    }
    unknown_keys(doc,
                 {"waveform", "frequency", "end_frequency", "envelope", "volume", "length", "seed"},
                 ctx, also_known);
    if (auto it = doc.find("waveform"); it != doc.end()) {
        // The pointer says where in the document an error lies. It is lengthened for the nested
        // value and must be put back, or later errors would name the wrong place.
        std::string saved = ctx.pointer;
        ctx.pointer += "/waveform";
        std::string name;
        if (json_read::read(*it, name, ctx)) {
            auto found = std::find(std::begin(wave_names), std::end(wave_names), name);
            if (found == std::end(wave_names))
                ctx.error("unknown waveform \"" + name +
                          "\" (one of: sine, square, triangle, saw, noise)");
            else
                d.wave = static_cast<waveform>(found - std::begin(wave_names));
        }
        ctx.pointer = saved;
    }
    read_ranged(doc, "frequency", d.frequency, 1, 20000, ctx);
    // Has to stand between the two reads: without a valid "end_frequency" the sound ends on the
    // frequency just read and does not slide.
    d.end_frequency = d.frequency;
    read_ranged(doc, "end_frequency", d.end_frequency, 1, 20000, ctx);
    read_ranged(doc, "volume", d.volume, 0, 1, ctx);
    read_ranged(doc, "length", d.length, 0.001f, 10, ctx);
    int seed = static_cast<int>(d.seed);
    // Negative seeds wrap round to large unsigned ones: -1 becomes 4294967295.
    if (json_read::read_member(doc, "seed", seed, ctx)) d.seed = static_cast<std::uint32_t>(seed);
    if (auto it = doc.find("envelope"); it != doc.end()) {
        std::string saved = ctx.pointer;
        ctx.pointer += "/envelope";
        if (!it->is_object()) {
            ctx.error("expected an object, got " + json_read::kind_of(*it));
        } else {
            unknown_keys(*it, {"attack", "decay", "sustain", "release"}, ctx);
            read_ranged(*it, "attack", d.shape.attack, 0, 10, ctx);
            read_ranged(*it, "decay", d.shape.decay, 0, 10, ctx);
            read_ranged(*it, "sustain", d.shape.sustain, 0, 1, ctx);
            read_ranged(*it, "release", d.shape.release, 0, 10, ctx);
        }
        ctx.pointer = saved;
    }
    return true;
}

// Rounds to the nearest sample: 0.25 s at 44100 is 11025. Outlines rely on this being the very
// count synthesise() renders.
std::size_t sample_count(const sound_desc& d, int sample_rate) {
    if (sample_rate <= 0 || d.length <= 0) return 0;
    return static_cast<std::size_t>(std::lround(d.length * sample_rate));
}

std::vector<float> synthesise(const sound_desc& d, int sample_rate) {
    std::size_t count = sample_count(d, sample_rate);
    if (count == 0) return {};
    std::vector<float> out(count);
    noise_source noise(d.seed);
    float held = noise.next();
    // Carried from sample to sample rather than worked out from the time, so a sliding frequency
    // bends the wave without jumps.
    double phase = 0;  // in cycles, from 0 to 1
    const double dt = 1.0 / sample_rate;
    for (std::size_t i = 0; i < count; ++i) {
        float t = static_cast<float>(i * dt);
        float v = 0;
        switch (d.wave) {
            case waveform::sine:
                v = static_cast<float>(std::sin(2 * pi * phase));
                break;
            case waveform::square:
                v = phase < 0.5 ? 1.0f : -1.0f;
                break;
            case waveform::triangle:
                // Rises from -1 at phase 0 through 0 at 0.25 to 1 at 0.5, then falls back the same
                // way.
                v = static_cast<float>(1 - 4 * std::fabs(phase - 0.5));
                break;
            case waveform::saw:
                v = static_cast<float>(2 * phase - 1);
                break;
            case waveform::noise:
                v = held;
                break;
        }
        out[i] = std::clamp(v * level_at(d.shape, t, d.length) * d.volume, -1.0f, 1.0f);
        // Noise takes a new value every half cycle, so its frequency colours it.
        float f = lerp(d.frequency, d.end_frequency, t / d.length);
        double before = phase;
        // At 441 Hz and a rate of 44100 each sample moves the phase by 0.01, so a cycle takes 100
        // samples.
        phase += f * dt;
        // Compared before the phase is wrapped below, so the end of a cycle counts as well as its
        // middle: from 0.99 to 1.01 the doubled floors are 1 and 2.
        if (d.wave == waveform::noise && std::floor(phase * 2) != std::floor(before * 2))
            held = noise.next();
        phase -= std::floor(phase);
    }
    return out;
}

// Scaling by 32767 keeps +1 within 16 bits; -1 becomes -32767.
std::vector<std::int16_t> to_pcm16(const std::vector<float>& samples) {
    std::vector<std::int16_t> out(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        out[i] =
            static_cast<std::int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767));
    return out;
}

// Steps through the samples `pitch` at a time and blends the two neighbours of each position. Four
// samples at pitch 1.5 give three, read at 0, 1.5 and 3, the second halfway between samples 1 and
// 2.
std::vector<std::int16_t> resample(const std::vector<std::int16_t>& samples, float pitch) {
    pitch = clamp_pitch(pitch);
    if (samples.empty()) return {};
    // At least one sample, so a clip that has sound never resamples to nothing.
    auto count =
        std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(samples.size() / pitch)));
    std::vector<std::int16_t> out(count);
    const std::size_t last = samples.size() - 1;
    for (std::size_t i = 0; i < count; ++i) {
        double at = i * static_cast<double>(pitch);
        // Positions may run past the last sample: four samples at pitch 0.5 give eight, the last
        // read at 3.5. Both neighbours are then the last sample, which is simply repeated.
        auto a = std::min(static_cast<std::size_t>(at), last);
        std::size_t b = std::min(a + 1, last);
        double k = at - static_cast<double>(a);
        out[i] = static_cast<std::int16_t>(
            std::lround(samples[a] + (samples[b] - samples[a]) * std::min(k, 1.0)));
    }
    return out;
}

float clamp_pitch(float pitch) { return std::clamp(pitch, min_pitch, max_pitch); }

// Goes by `length`, not by the samples, so an outline can answer too.
double sound_clip::duration() const {
    return sample_rate > 0 ? static_cast<double>(length) / sample_rate : 0.0;
}

// Clamps as the device backend does, so the silent backend ends a sound when it would really end.
double sound_clip::duration_at(float pitch) const { return duration() / clamp_pitch(pitch); }

std::shared_ptr<const sound_clip> sound_clip::make(std::string path, const sound_desc& d,
                                                   int sample_rate, bool render) {
    auto c = std::make_shared<sound_clip>();
    c->path = std::move(path);
    c->sample_rate = sample_rate;
    if (render) c->samples = to_pcm16(synthesise(d, sample_rate));
    c->length = render ? c->samples.size() : sample_count(d, sample_rate);
    c->outline = !render;
    return c;
}

namespace {

// The engine context's clips, keyed by file and rate: opening the device may change the rate
// clips are rendered at. The device's own copies go by the clip they were made from.
struct clip_cache {
    std::map<std::string, std::shared_ptr<const sound_clip>, std::less<>> by_key;
};

std::shared_ptr<const sound_clip> load_clip(std::string_view path, bool render) {
    auto* cache = &context::current().part<clip_cache>().by_key;
    int rate = audio::sample_rate();
    // The ending, such as "@44100" or "@outline@44100", keeps a rendered clip, its outline and
    // other rates apart.
    std::string key =
        assets::file_of(path).string() + (render ? "@" : "@outline@") + std::to_string(rate);
    // A null result is cached too, so a sound that failed to load is not read again and its errors
    // are not repeated.
    if (auto it = cache->find(key); it != cache->end()) return it->second;
    std::shared_ptr<const sound_clip> result;
    if (const json* doc = assets::record(path)) {
        load_context ctx(display_name(path));
        sound_desc d;
        if (is_layered(*doc))
            result = make_layered(std::string(path), *doc, ctx, rate, render);
        else if (read_sound_desc(*doc, d, ctx))
            result = sound_clip::make(std::string(path), d, rate, render);
    }
    (*cache)[key] = result;
    return result;
}

}  // namespace

std::shared_ptr<const sound_clip> sound_clip::load(std::string_view path) {
    return load_clip(path, true);
}

std::shared_ptr<const sound_clip> sound_clip::load_outline(std::string_view path) {
    return load_clip(path, false);
}

// Reads the sound for the errors it reports and drops the result. The cache is neither asked nor
// filled, so a sound already loaded is still checked in full.
void sound_clip::check(std::string_view path) {
    if (const json* doc = assets::record(path)) {
        load_context ctx(display_name(path));
        sound_desc d;
        if (is_layered(*doc))
            make_layered(std::string(path), *doc, ctx, audio::sample_rate());
        else
            read_sound_desc(*doc, d, ctx);
    }
}

}  // namespace engine
