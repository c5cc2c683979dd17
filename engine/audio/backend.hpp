#pragma once
// What audio sources talk to: a backend plays a clip and answers whether it is still playing.
// Only engine/audio uses this.

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class sound_clip;
}

namespace engine::audio {

// One playing sound. The backend stamp tells a voice of a backend since replaced; the silent
// backend keeps everything it needs to answer in the voice itself.
struct voice {
    std::uint32_t backend = 0;
    int channel = -1;
    std::uint32_t serial = 0;
    double ends_at = 0;  // real seconds of the scene clock, unless looping
    bool loop = false;
    explicit operator bool() const { return backend != 0; }
};

class backend {
public:
    virtual ~backend() = default;
    virtual bool silent() const = 0;
    virtual int sample_rate() const = 0;
    // `now` is the real (unscaled) time of the scene's clock. An empty voice if it cannot play.
    virtual voice play(const std::shared_ptr<const sound_clip>& clip, float volume, float pitch,
                       bool loop, double now) = 0;
    virtual void stop(const voice& v) = 0;
    virtual bool is_playing(const voice& v, double now) const = 0;
    virtual void set_volume(const voice& v, float volume) = 0;
};

backend& current();
// Each backend gets a stamp of its own, so voices of a closed one read as finished.
std::uint32_t next_stamp();

std::unique_ptr<backend> make_silent_backend();
// nullptr when no device can be opened, with one warning logged, or when `failure` is given
// (off the main thread, where nothing may be logged) put there instead.
std::unique_ptr<backend> make_device_backend(std::string* failure = nullptr);
// Frees what SDL keeps for a thread it did not start (its error text); called by such a
// thread before it ends.
void release_thread_state();

}  // namespace engine::audio
