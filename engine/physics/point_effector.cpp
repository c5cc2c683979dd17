/*
 * Signs the force field up with the scene's physics world while it is enabled and takes it off
 * again when it is disabled or destroyed. A non-null world_ marks that it was added, so
 * on_disable() can run repeatedly.
 */
#include "engine/physics/point_effector.hpp"

#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"
#include "engine/log/log.hpp"
#include "engine/physics/world_state.hpp"

namespace engine {

point_effector::~point_effector() { point_effector::on_disable(); }

void point_effector::on_enable() {
    world_ = owner_scene().system<physics_world>();
    if (!world_) {
        if (!warned_)
            log::warning("no physics_world in the scene; the force field stays off", this);
        warned_ = true;
        return;
    }
    physics_detail::world_state::of(*world_).add_effector(*this);
}

void point_effector::on_disable() {
    if (world_) physics_detail::world_state::of(*world_).remove_effector(*this);
    world_ = nullptr;
}

// The falloff names follow the order of the enumerators. layer_mask_ is a signed field, and its
// default -1 has all 32 bits set.
void point_effector::register_kind() {
    component_registry::get()
        .add<point_effector>("point_effector")
        .field("strength", &point_effector::strength_)
        .field("falloff", &point_effector::falloff_,
               {"constant", "inverse_linear", "inverse_squared"})
        .field("distance_scale", &point_effector::distance_scale_)
        .field("layer_mask", &point_effector::layer_mask_);
}

}  // namespace engine
