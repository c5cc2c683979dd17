#pragma once
// The background music: a loop for the menu and one for battle, on the audio source of the
// same object. It follows the player's music setting and volume, keeps quiet while the game
// is paused or the window is in the background, and is turned down while an ad plays.

#include "engine/audio/audio_source.hpp"
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/registry.hpp"

namespace game {

class music : public engine::behaviour {
public:
    engine::asset_path menu;    // "sounds/music_menu"
    engine::asset_path battle;  // "sounds/music_battle"
    float volume = 0.6f;
    // How much of the music is left while an ad plays.
    float duck_level = 0.2f;

    // Ads turn the music down while they show, and back up when they close.
    static void duck(bool on);
    static bool ducked();

    // The track wanted now, and the volume it is heard at (0 while it should be silent).
    const engine::asset_path& wanted_track() const;
    float wanted_volume() const;

    void on_create() override;
    void on_update() override;
    void on_focus(bool focused) override;
    void on_disable() override;

private:
    engine::handle<engine::audio_source> source_;
    bool focused_ = true;
    float heard_ = -1;
};

}  // namespace game
