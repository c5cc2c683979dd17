// The backend of headless runs and tests: nothing is heard, but a sound plays for as long as
// it would be heard, so whatever waits for a sound to end waits the same.
#include "engine/audio/backend.hpp"
#include "engine/audio/sound.hpp"

namespace engine::audio {
namespace {

class silent_backend final : public backend {
public:
    bool silent() const override { return true; }
    int sample_rate() const override { return 44100; }

    voice play(const std::shared_ptr<const sound_clip>& clip, float, float pitch, bool loop,
               double now) override {
        voice v;
        if (!clip) return v;
        v.backend = stamp_;
        v.serial = ++serial_;
        v.loop = loop;
        v.ends_at = now + clip->duration_at(pitch);
        return v;
    }
    void stop(const voice&) override {}
    bool is_playing(const voice& v, double now) const override {
        return v.backend == stamp_ && (v.loop || now < v.ends_at);
    }
    void set_volume(const voice&, float) override {}

private:
    std::uint32_t stamp_ = next_stamp();
    std::uint32_t serial_ = 0;
};

}  // namespace

std::unique_ptr<backend> make_silent_backend() { return std::make_unique<silent_backend>(); }

}  // namespace engine::audio
