#pragma once
// The parts of a sword's blade ("weabons/sword", or the blade a unit's asset presets) that the
// sword works with, found in one place for the sword and the asset check: child 0 is the edge,
// whose collider is the trigger that reports a hit to the sword, and the blade's rigid body
// lets it fall when its bearer dies.

#include "units/shape_problem.hpp"

namespace engine {
class collider;
class object;
class rigidbody;
}  // namespace engine

namespace game {

class trigger;

struct sword_shape {
    engine::object* edge = nullptr;
    engine::collider* edge_collider = nullptr;
    trigger* edge_trigger = nullptr;
    engine::rigidbody* body = nullptr;
};

sword_shape resolve_sword_shape(const engine::object& blade, const shape_problem& problem = {});

}  // namespace game
