#pragma once
// Numbers every enemy weapon reads the same way from its unit.
#include "engine/core/math.hpp"

namespace engine {
class object;
}

namespace game {

class unit_with_props;

namespace enemy_weapon {

// The unit's damage and throw force, each times its factor.
float damage_of(const unit_with_props& u);
float force_of(const unit_with_props& u);
// The layer of loose parts that meet only the ground; "out2" while info has not set it.
int out_not_self_layer();
// The direction o's local up is drawn in (mirroring included), of length 1.
engine::vec2 drawn_up(const engine::object& o);
// Stops o and its children from colliding with units, then fades o out after `wait` seconds
// over `fade` seconds and removes it.
void fade_out(engine::object& o, float wait, float fade);

}  // namespace enemy_weapon
}  // namespace game
