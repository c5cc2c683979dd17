// The sound device through SDL2_mixer. Each playing source gets a mixer channel. The mixer
// has no pitch control, so a clip is resampled for each pitch it is played at (to the nearest
// hundredth) and the result kept, as a mixer chunk loaded from an in-memory WAV.
#include <SDL.h>

#include <map>
#include <string>
#include <vector>

#include "engine/audio/backend.hpp"
#include "engine/audio/sound.hpp"
#include "engine/log/log.hpp"
#include "engine/platform/late_libraries.hpp"

namespace engine::audio {
namespace {

constexpr int wanted_rate = 44100;
constexpr int first_channels = 32;
// Channels start at 32 and double when all are busy, through 64 and 128 to 256, where growing
// stops.
constexpr int most_channels = 256;

// Only a backend made once the mixer has opened calls this.
const late::mixer_api& mix() { return *late::mixer(); }

void put16(std::vector<Uint8>& out, unsigned v) {
    out.push_back(static_cast<Uint8>(v & 0xff));
    out.push_back(static_cast<Uint8>((v >> 8) & 0xff));
}
void put32(std::vector<Uint8>& out, unsigned v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}
// Copies exactly four characters, without a terminator, so a tag must have at least four.
void put_tag(std::vector<Uint8>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// A mono 16-bit PCM WAV file, written out byte by byte so it is right on any byte order.
std::vector<Uint8> wav_of(const std::vector<std::int16_t>& samples, int rate) {
    std::vector<Uint8> out;
    auto data_bytes = static_cast<unsigned>(samples.size() * 2);
    out.reserve(44 + data_bytes);
    put_tag(out, "RIFF");
    // The size of all that follows this field: 4 bytes for "WAVE", 24 for the format chunk, 8 for
    // the data header, then the samples. 100 samples are 200 data bytes, so this says 236 and the
    // whole file is 244.
    put32(out, 36 + data_bytes);
    put_tag(out, "WAVE");
    put_tag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, static_cast<unsigned>(rate));
    // Bytes per second: each mono frame is 2 bytes, as the block size on the next line says.
    put32(out, static_cast<unsigned>(rate) * 2);
    put16(out, 2);
    put16(out, 16);
    put_tag(out, "data");
    put32(out, data_bytes);
    for (std::int16_t s : samples) put16(out, static_cast<std::uint16_t>(s));
    return out;
}

class mixer_backend final : public backend {
public:
    explicit mixer_backend(int rate) : rate_(rate) {
        mix().AllocateChannels(first_channels);
        // One entry for each mixer channel. The two counts must change together, since owns() and
        // forget() take the size of owners_ for the number of channels.
        owners_.assign(first_channels, 0);
    }
    ~mixer_backend() override {
        // Playing stops first, then the chunks are freed while the mixer is still open, and the
        // device closes last.
        mix().HaltChannel(-1);
        for (auto& [key, entry] : chunks_)
            for (auto& [bucket, chunk] : entry.by_pitch) mix().FreeChunk(chunk);
        mix().CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        // SDL as a whole shuts down only if no other subsystem, such as video, is still in use.
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }
    mixer_backend(const mixer_backend&) = delete;
    mixer_backend& operator=(const mixer_backend&) = delete;

    bool silent() const override { return false; }
    int sample_rate() const override { return rate_; }

    voice play(const std::shared_ptr<const sound_clip>& clip, float volume, float pitch, bool loop,
               double) override {
        voice v;
        if (!clip || clip->samples.empty()) return v;
        // The pitch as a whole number of hundredths, which is the key of its chunk: 1.254 gives
        // 125, and 1 gives 100.
        Mix_Chunk* chunk = chunk_for(clip, static_cast<int>(clamp_pitch(pitch) * 100 + 0.5f));
        if (!chunk) return v;
        int channel = free_channel();
        if (channel < 0) return v;
        // Set before the sound starts, so it never begins at the level the channel's last sound
        // left behind.
        mix().Volume(channel, to_mixer_volume(volume));
        if (mix().PlayChannel(channel, chunk, loop ? -1 : 0) < 0) return v;
        // The voice is filled in only once the channel plays. Until here its backend is 0, so
        // every early return hands back a voice that tests as false.
        v.backend = stamp_;
        v.channel = channel;
        v.serial = ++serial_;
        v.loop = loop;
        // Taking over the channel ends the claim of whichever voice had it. If serial 7 played on
        // channel 3 and serial 12 now does, stopping the old voice no longer touches the channel.
        owners_[static_cast<std::size_t>(channel)] = v.serial;
        return v;
    }
    void stop(const voice& v) override {
        if (owns(v)) mix().HaltChannel(v.channel);
    }
    bool is_playing(const voice& v, double) const override {
        return owns(v) && mix().Playing(v.channel) != 0;
    }
    void set_volume(const voice& v, float volume) override {
        if (owns(v)) mix().Volume(v.channel, to_mixer_volume(volume));
    }

private:
    struct cached {
        // Weak, so the cache does not keep a clip alive, and a clip since freed can be told from a
        // new one at its address.
        std::weak_ptr<const sound_clip> clip;
        std::map<int, Mix_Chunk*> by_pitch;
    };

    static int to_mixer_volume(float v) {
        float c = v < 0 ? 0 : (v > 1 ? 1 : v);
        return static_cast<int>(c * MIX_MAX_VOLUME + 0.5f);
    }

    // The stamp turns away voices of an earlier backend, the serial those whose channel has gone
    // to another sound. A sound that ended still owns its channel until the next one takes it, so
    // is_playing() asks the mixer as well.
    bool owns(const voice& v) const {
        return v.backend == stamp_ && v.channel >= 0 &&
               static_cast<std::size_t>(v.channel) < owners_.size() &&
               owners_[static_cast<std::size_t>(v.channel)] == v.serial;
    }

    int free_channel() {
        // The first idle channel, or -1 when all are busy. At the most channels that -1 goes back
        // to play(), which returns an empty voice.
        int channel = mix().GroupAvailable(-1);
        if (channel >= 0 || owners_.size() >= most_channels) return channel;
        // A burst of sounds: make room rather than drop one.
        int count = static_cast<int>(owners_.size()) * 2;
        mix().AllocateChannels(count);
        // Serials count from 1, so 0 marks a channel no voice has had yet.
        owners_.resize(static_cast<std::size_t>(count), 0);
        return mix().GroupAvailable(-1);
    }

    // Frees the chunks of one clip, halting any channel that holds one before its memory goes.
    void forget(cached& entry) {
        for (auto& [bucket, chunk] : entry.by_pitch) {
            for (int ch = 0; ch < static_cast<int>(owners_.size()); ++ch)
                if (mix().GetChunk(ch) == chunk) mix().HaltChannel(ch);
            mix().FreeChunk(chunk);
        }
        entry.by_pitch.clear();
    }

    Mix_Chunk* chunk_for(const std::shared_ptr<const sound_clip>& clip, int bucket) {
        cached& entry = chunks_[clip.get()];
        // A clip freed and another made at the same address must not inherit its chunks.
        if (entry.clip.lock() != clip) {
            // Also reached on a clip's first use, when the entry is new, its weak pointer is empty
            // and there is nothing to free.
            forget(entry);
            entry.clip = clip;
        }
        if (auto it = entry.by_pitch.find(bucket); it != entry.by_pitch.end()) return it->second;
        std::vector<std::int16_t> samples =
            bucket == 100 ? clip->samples : resample(clip->samples, bucket / 100.0f);
        std::vector<Uint8> wav = wav_of(samples, clip->sample_rate);
        // The final 1 has the mixer close the stream. The chunk gets its own copy of the sound, so
        // the local WAV bytes may go when this returns.
        Mix_Chunk* chunk =
            mix().LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
        if (!chunk) {
            log::warning("the sound \"" + clip->path +
                         "\" could not be prepared: " + Mix_GetError());
            // A failure is not kept, so the next play at this pitch tries again.
            return nullptr;
        }
        entry.by_pitch[bucket] = chunk;
        return chunk;
    }

    int rate_;
    std::uint32_t stamp_ = next_stamp();
    std::uint32_t serial_ = 0;
    std::vector<std::uint32_t> owners_;  // the serial of the voice each channel plays
    // The backend owns these chunks and frees them in forget() or in its destructor.
    std::map<const sound_clip*, cached> chunks_;
};

}  // namespace

std::unique_ptr<backend> make_device_backend(std::string* failure) {
    auto fail = [&](std::string message) {
        if (failure)
            *failure = std::move(message);
        else
            log::warning(message);
    };
    std::string why;
    // Must come first: mix() dereferences what this returns without a check of its own.
    if (!late::mixer(&why)) {
        fail("the sound mixer could not be opened (" + why + "); sound is silent");
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        fail(std::string("no sound device (") + SDL_GetError() + "); sound is silent");
        return nullptr;
    }
    if (mix().OpenAudio(wanted_rate, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        fail(std::string("the sound device did not open (") + Mix_GetError() +
             "); sound is silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
        return nullptr;
    }
    int rate = wanted_rate;
    Uint16 format = 0;
    int channels = 0;
    // The device may run at another rate than the one asked for. The real one goes to
    // sample_rate(), so clips are rendered to match it.
    mix().QuerySpec(&rate, &format, &channels);
    return std::make_unique<mixer_backend>(rate);
}

void release_thread_state() { SDL_TLSCleanup(); }

}  // namespace engine::audio
