#pragma once
// Fades the sprites of an object out and removes what it was told to: dead bodies, debris.

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/time/routine.hpp"

namespace engine {
class object;
class sprite;
}  // namespace engine

namespace game {

class fading : public engine::behaviour {
public:
    bool m_autoActive = false;
    float m_time_offest = 0;
    float m_time = 5;
    std::vector<engine::handle<engine::object>> m_destroy_afterOffest;
    std::vector<engine::handle<engine::object>> m_destroy_afterFinish;
    std::vector<engine::handle<engine::sprite>> renderers;
    bool o_active = false;

    // A fader on target that removes target when done; not started.
    static fading& CreateSimple(engine::object& target, float offest, float time);

    // Starts the fade once: `prepared` are the sprites to fade (empty for every active
    // sprite below the object); destroy_after removes the fader's own object at the end.
    fading& activate(bool destroy_after, const std::vector<engine::sprite*>& prepared);
    fading& activate() { return activate(true, {}); }

    void on_create() override;
    // Ends the wait before the fade at once, if it is still waiting: the oldest of too many
    // dead bodies goes first.
    void hurry();

private:
    engine::routine fade();
    bool waiting_ = false;

    // Placed in an asset with m_autoActive: follows the frame-rate monitor's switches.
    bool follows_quality_ = false;
};

}  // namespace game
