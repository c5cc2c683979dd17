#pragma once
// The shared camera shake. Impacts add a kick to `velocity`; every frame the camera sits at its
// rest plus or minus the kick, alternating sides, while the kick dies away at `damp` units per
// second. Effects that rumble for a while add to `overTimeVelocity` and take it back when done.

#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"

namespace engine {
class camera;
}

namespace game {

class CameraShocker {
public:
    // The shake's state, kept in a part of the game state.
    static engine::vec2& o_origin();
    static float& damp();
    static float& mult();
    static engine::vec2& velocity();
    static engine::vec2& overTimeVelocity();
    static bool& o_switch();
    static engine::handle<engine::camera>& camera();

    // Records the main camera and its resting position.
    static void init();
    // One frame of shaking. The controller and the scene registry both call it every frame;
    // only the first call of a frame counts, so a kick lasts as long whoever steps it.
    static void update();

    // Steps shared with the camera components: the kick around `rest`, the decay of
    // `velocity` over `dt` and the flip of sides.
    static engine::vec2 kicked(engine::vec2 rest);
    static void decay(float dt);
};

}  // namespace game
