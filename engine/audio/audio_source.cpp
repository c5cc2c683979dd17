#include "engine/audio/audio_source.hpp"

#include "engine/audio/audio.hpp"
#include "engine/audio/sound.hpp"
#include "engine/core/scene.hpp"
#include "engine/log/log.hpp"

namespace engine {

std::shared_ptr<const sound_clip> audio_source::loaded_clip() const {
    if (clip.empty()) {
        loaded_.reset();
        return nullptr;
    }
    // The clip may be set by code after loading, and the device may have changed the rate or
    // opened since (an outline is all a backend that plays nothing needs).
    bool silent = audio::silent();
    if (!loaded_ || loaded_->path != clip.path || loaded_->sample_rate != audio::sample_rate() ||
        loaded_->outline != silent)
        loaded_ = silent ? sound_clip::load_outline(clip.path) : sound_clip::load(clip.path);
    return loaded_;
}

double audio_source::now() const { return owner_scene().clock().real_time(); }

void audio_source::play() {
    if (!active_and_enabled()) {
        log::warning("a disabled audio source cannot play", this);
        return;
    }
    stop();
    auto c = loaded_clip();
    if (!c) return;
    voice_ = audio::current().play(c, volume, clamp_pitch(pitch), loop, now());
}

void audio_source::stop() {
    if (voice_) audio::current().stop(voice_);
    voice_ = {};
}

bool audio_source::is_playing() const {
    return voice_ && audio::current().is_playing(voice_, now());
}

void audio_source::set_volume(float v) {
    volume = v;
    if (voice_) audio::current().set_volume(voice_, v);
}

double audio_source::clip_duration() const {
    auto c = loaded_clip();
    return c ? c->duration() : 0.0;
}

double audio_source::duration() const {
    auto c = loaded_clip();
    return c ? c->duration_at(pitch) : 0.0;
}

// Rendering happens here rather than at the first play, so a sound never waits to be made.
void audio_source::on_create() { loaded_clip(); }

void audio_source::on_start() {
    if (play_on_start) play();
}

void audio_source::on_disable() { stop(); }

}  // namespace engine
