#include "weapons/fire_effect_mini.hpp"

#include <algorithm>

#include "engine/time/clock.hpp"
#include "units/unit.hpp"

namespace game {

void fire_effect_mini::on_fixed_update() {
    if (timer <= 0) {
        set_enabled(false);
        return;
    }
    // The last step burns only what is left, so the burn lasts exactly its time.
    const float dt = std::min(static_cast<float>(engine::time::delta()), timer);
    if (game::unit* target = u.get(); target && !target->is_killed)
        target->take_damage(damage * dt);
    timer -= dt;
}

void fire_effect_mini::on_disable() { timer = 0; }

}  // namespace game
