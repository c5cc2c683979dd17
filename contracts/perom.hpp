#pragma once
// Measures the frame rate the device reaches and turns it into quality switches that the
// cosmetic parts read: how long wrecks linger, whether fades animate, whether spell colours
// are recomputed while a spell runs. Rules of play never depend on them.

#include <string>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace game {

class perom : public engine::behaviour {
public:
    // The switches are kept in a part of the game state; a new one starts at full quality.
    static engine::handle<perom>& local();
    static bool& enable_fading();
    static float& die_lasting_factor();
    static bool& CrossFading_animations();
    static bool& enable_changeColorOverTime();
    static std::string& fixedGraphics();

    float timeSinceLow = 0;
    int totalUpdated = 0;
    int totalFrames = 0;
    float tm = 0;

    // One frame of `dt` seconds of scaled time; on_update feeds it the engine's frame time.
    // The rate is taken from the clock's own double, so a steady 1/60 s reads as 60.
    void measure(double dt);

    void on_create() override;
    void on_update() override;
};

}  // namespace game
