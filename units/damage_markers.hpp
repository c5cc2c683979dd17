#pragma once
// Markers an arrow looks for on the collider it strikes. Both sit on collider objects of
// unit and obstacle assets and do nothing by themselves.

#include "engine/core/component.hpp"

namespace game {

// Replaces the head-shot and "shape2" rules with a fixed multiplier.
class custom_damage_factor : public engine::behaviour {
public:
    float factor = 1;
};

// Arrows striking this collider are destroyed at once, with no other effect.
class destroy_projectile_when_collide : public engine::behaviour {
public:
    bool destroy_arrows = true;
};

}  // namespace game
