#include "contracts/perom.hpp"

#include "engine/time/clock.hpp"

namespace game {

engine::handle<perom> perom::local;
bool perom::enable_fading = true;
float perom::die_lasting_factor = 1;
bool perom::CrossFading_animations = true;
bool perom::enable_changeColorOverTime = true;
std::string perom::fixedGraphics;

void perom::reset() {
    local = {};
    enable_fading = true;
    die_lasting_factor = 1;
    CrossFading_animations = true;
    enable_changeColorOverTime = true;
    fixedGraphics.clear();
}

void perom::on_create() { local = this; }

void perom::on_update() { measure(engine::time::delta()); }

void perom::measure(double dt) {
    // A paused frame (time scale 0) says nothing about the device. Nor does a frame of an
    // almost stopped clock: above 10000 "frames per second" a one-second window of them
    // would overflow the counters.
    if (!(dt >= 1e-4)) return;
    if (tm >= 1) {
        totalUpdated = 0;
        totalFrames = 0;
        tm = 0;
    }
    totalUpdated += 1;
    totalFrames += static_cast<int>(1 / dt);
    tm += static_cast<float>(dt);
    if (tm > 0.5f) {
        float b = static_cast<float>(totalFrames) / static_cast<float>(totalUpdated);
        enable_fading = b > 40;
        CrossFading_animations = b > 15;
        die_lasting_factor = b / 60;
        enable_changeColorOverTime = b > 30;
    }
}

}  // namespace game
