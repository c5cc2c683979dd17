#include "contracts/perom.hpp"

#include "contracts/game_state.hpp"
#include "engine/time/clock.hpp"

namespace game {

namespace {

// The quality switches' part of the game state.
struct perom_part {
    engine::handle<perom> local;
    bool enable_fading = true;
    float die_lasting_factor = 1;
    bool CrossFading_animations = true;
    bool enable_changeColorOverTime = true;
    std::string fixedGraphics;
};

perom_part& kept() { return part<perom_part>(); }

}  // namespace

engine::handle<perom>& perom::local() { return kept().local; }
bool& perom::enable_fading() { return kept().enable_fading; }
float& perom::die_lasting_factor() { return kept().die_lasting_factor; }
bool& perom::CrossFading_animations() { return kept().CrossFading_animations; }
bool& perom::enable_changeColorOverTime() { return kept().enable_changeColorOverTime; }
std::string& perom::fixedGraphics() { return kept().fixedGraphics; }

void perom::on_create() { local() = this; }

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
        perom_part& k = kept();
        k.enable_fading = b > 40;
        k.CrossFading_animations = b > 15;
        k.die_lasting_factor = b / 60;
        k.enable_changeColorOverTime = b > 30;
    }
}

}  // namespace game
