/*
 * Installs the physics layers and registers the physics component kinds; the static initializer
 * runs on the first call only, so later calls do nothing.
 */
#include "engine/physics/physics.hpp"

namespace engine {

void register_physics_components() {
    static const bool once = [] {
        physics_layers::install();
        rigidbody::register_kind();
        box_collider::register_kind();
        circle_collider::register_kind();
        polygon_collider::register_kind();
        capsule_collider::register_kind();
        hinge_joint::register_kind();
        point_effector::register_kind();
        return true;
    }();
    (void)once;
}

}  // namespace engine
