/*
 * Moves an object's local height along straight lines between height below and height above its
 * start.
 */
#include "units/fly_float.hpp"

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/time/clock.hpp"

namespace game {

void fly_float::on_start() { originY = owner().local_position().y; }

void fly_float::on_fixed_update() {
    // The turning step only flips the direction; k then restarts at the end already reached.
    if (t >= period) {
        t = 0;
        switch_done = !switch_done;
        return;
    }
    float k = period > 0 ? t / period : 1;
    addY = engine::lerp(-height, height, switch_done ? k : 1 - k);
    engine::vec3 p = owner().local_position();
    owner().set_local_position(engine::vec3{p.x, originY + addY, p.z});
    t += static_cast<float>(engine::game_clock::fixed_delta);
}

}  // namespace game
