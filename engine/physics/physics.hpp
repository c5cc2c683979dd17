#pragma once
// The physics module: 2D rigid bodies, colliders, hinge joints and point force fields on
// Box2D, with the game's layer table and collision matrix.

#include "engine/physics/colliders.hpp"
#include "engine/physics/contacts.hpp"
#include "engine/physics/hinge_joint.hpp"
#include "engine/physics/layer_matrix.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/point_effector.hpp"
#include "engine/physics/rigidbody.hpp"

namespace engine {

// Registers every physics component kind with its fields. The first call also names the
// layers of the game's table and sets the collision matrix to its defaults; later calls
// change nothing, so a matrix the game adjusted stays as it is.
void register_physics_components();

}  // namespace engine
