#pragma once
// The built-in player. It sees what a player sees (where the living enemies are on the
// screen, whether the bow is ready) and plays through the same input as a person: a finger
// on the aiming joystick, pulled back and let go. It never calls a game rule. It aims by the
// arrow's real flight: the launch speed a pull gives, the arrow's mass and gravity, leading
// a moving target. Skill 0 never shoots; skill 1 aims true and reacts at once.

#include <map>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace game {

class autoplay : public engine::behaviour {
public:
    float skill = 0.8f;

    void on_update() override;

    // The deflection that sends an arrow from `from` through `to` at full draw, or the best
    // long shot when `to` is out of reach. Exposed for tests.
    static engine::vec2 aim_for(engine::vec2 from, engine::vec2 to, float launch_speed,
                                float gravity);

private:
    enum class state { waiting, drawing };
    bool pick_target(engine::vec2& where, engine::vec2& velocity);
    state state_ = state::waiting;
    float wait_ = 0.5f;
    int frames_drawn_ = 0;
    engine::vec2 finger_;
    float angle_error_ = 0;
    std::map<const void*, engine::vec2> last_seen_;
};

}  // namespace game
