#pragma once
// Shared by the machines: how far a wheel turns in one frame.

namespace game::siege {

// Degrees: half a turn per second for every two units of speed, slowed by the speed factor.
inline float wheel_turn(float speed, float speed_factor, float dt) {
    return 180.0f * (speed * 0.5f) * speed_factor * dt;
}

}  // namespace game::siege
