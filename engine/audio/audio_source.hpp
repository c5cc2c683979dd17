#pragma once
// A sound on a scene object: plays its clip (a sound asset) at a volume and pitch, once or
// looping. A source plays one sound at a time; disabling or destroying it stops the sound.

#include <memory>

#include "engine/audio/backend.hpp"
#include "engine/core/component.hpp"
#include "engine/core/registry.hpp"

namespace engine {

class sound_clip;

class audio_source : public component {
public:
    asset_path clip;   // "sounds/hit"
    float volume = 1;  // 0 to 1
    float pitch = 1;   // speed of playing: 2 is an octave up and half as long
    bool loop = false;
    bool play_on_start = false;

    // Starts the clip from its beginning (again, if it is playing). Only an enabled source on
    // an active object plays.
    void play();
    void stop();
    bool is_playing() const;
    // Changes the volume, of the sound playing too.
    void set_volume(float v);

    // The clip's duration at pitch 1, and at the source's pitch; 0 without a clip.
    double clip_duration() const;
    double duration() const;
    // The loaded clip, nullptr without one.
    std::shared_ptr<const sound_clip> loaded_clip() const;

    void on_create() override;
    void on_start() override;
    void on_disable() override;

private:
    double now() const;

    mutable std::shared_ptr<const sound_clip> loaded_;
    audio::voice voice_;
};

}  // namespace engine
