/*
 * Scales a unit's numbers by its factors, picks a layer for loose parts, finds an object's drawn
 * direction and starts the fade that destroys it.
 */
#include "units/enemy_weapon_common.hpp"

#include <cmath>

#include "contracts/info.hpp"
#include "engine/core/layers.hpp"
#include "engine/core/object.hpp"
#include "units/fading.hpp"
#include "units/unit_with_props.hpp"

namespace game::enemy_weapon {

float damage_of(const unit_with_props& u) { return u.damage * u[unit_prop::damage]; }

float force_of(const unit_with_props& u) { return u.shoot_force * u[unit_prop::shoot_force]; }

int out_not_self_layer() {
    return info::out_not_self() > 0 ? info::out_not_self() : engine::layers::from_name("out2");
}

engine::vec2 drawn_up(const engine::object& o) {
    engine::vec2 v = o.transform_vector({0, 1});
    float len = std::sqrt(v.x * v.x + v.y * v.y);
    // A scale of 0 can leave a vector without length, which cannot be normalised, so up() answers
    // instead.
    return len > 0 ? engine::vec2{v.x / len, v.y / len} : o.up();
}

void fade_out(engine::object& o, float wait, float fade) {
    fading::CreateSimple(o, wait, fade).activate();
}

}  // namespace game::enemy_weapon
