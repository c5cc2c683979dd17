#pragma once
// Runs the ad client on the game's main thread: every frame it lets the client advance (loads,
// the countdown of the ad on screen) on real time, so an ad runs while the game is paused,
// hands the client's notifications to their handlers, and turns the music down while an ad
// covers the screen.

#include "engine/core/component.hpp"

namespace game {

class ad_host : public engine::behaviour {
public:
    void on_update() override;
    void on_disable() override;
};

// Picks the client for this run: the offline stand-in (panels on screen) or the silent one.
void use_offline_ads(bool offline);

}  // namespace game
