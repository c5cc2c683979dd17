/*
 * Ties the physics state to a scene: it registers as the scene's system, takes in components that
 * were there before it, and passes the scene's clock on to the simulation. Fixed steps advance the
 * bodies, and after each update the poses are interpolated between steps. Settings are written
 * straight into the shared state.
 */
#include "engine/physics/physics_world.hpp"

#include <cmath>

#include "engine/log/log.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/physics/hinge_joint.hpp"
#include "engine/physics/point_effector.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/world_state.hpp"

namespace engine {

physics_world::physics_world(scene& s)
    : scene_(&s), state_(std::make_unique<physics_detail::world_state>(*this, s)) {
    // A second world still has its state but is not registered, and added_ stays false so that its
    // destructor does not call remove_system().
    if (s.system<physics_world>()) {
        log::error("a scene has one physics_world; this one stays out of it");
        return;
    }
    s.add_system(*this);
    added_ = true;
    // Comes after add_system(), because colliders look the world up through the scene as they
    // attach.
    adopt_existing();
}

physics_world::~physics_world() {
    // Runs while state_ still exists; the members are destroyed only after this body ends.
    state_->release_all();
    if (added_) scene_->remove_system(*this);
}

// Bodies come first, then the colliders that attach to them, then the joints that link them. A
// collider already attached by an earlier call is passed over by attach().
void physics_world::adopt_existing() {
    for (rigidbody* rb : scene_->find_all<rigidbody>(false))
        if (rb->active_and_enabled()) rb->ensure_body();
    for (collider* c : scene_->find_all<collider>(false))
        if (c->live()) c->attach();
    for (hinge_joint* j : scene_->find_all<hinge_joint>(false))
        if (j->active_and_enabled()) j->rebuild();
    for (point_effector* e : scene_->find_all<point_effector>(false))
        if (e->active_and_enabled()) e->on_enable();
}

vec2 physics_world::gravity() const { return physics_detail::from_b2(state_->world.GetGravity()); }

void physics_world::set_gravity(vec2 g) {
    state_->world.SetGravity(physics_detail::to_b2(g));
    // Box2D does not apply gravity to sleeping bodies, so without this they would hang where they
    // rest under the new pull.
    for (b2Body* b = state_->world.GetBodyList(); b; b = b->GetNext()) b->SetAwake(true);
}

void physics_world::set_iterations(int velocity, int position) {
    // Counts below 1 are raised to 1, so (0, 8) becomes (1, 8).
    state_->velocity_iterations = velocity < 1 ? 1 : velocity;
    state_->position_iterations = position < 1 ? 1 : position;
}

bool physics_world::holds_limits() const { return state_->hold_limits_on; }
void physics_world::set_hold_limits(bool on) { state_->hold_limits_on = on; }

bool physics_world::sheds_shapes_aloft() const { return state_->books.sheds_aloft; }
void physics_world::set_sheds_shapes_aloft(bool on) {
    state_->books.sheds_aloft = on;
    // Turning it off also returns shapes that are away already, not just later ones.
    if (!on) state_->take_back_falls();
}

bool physics_world::sheds_unreached_shapes() const { return state_->books.sheds_unreached; }
void physics_world::set_sheds_unreached_shapes(bool on) {
    state_->books.sheds_unreached = on;
    if (!on) state_->take_back_unreached();
}

float physics_world::dead_fall_speed() const { return state_->dead_fall_speed; }
void physics_world::set_dead_fall_speed(float v) {
    // Zero, negative, NaN and infinite speeds are all stored as 0.
    state_->dead_fall_speed = v > 0 && std::isfinite(v) ? v : 0.0f;
}

int physics_world::body_count() const { return state_->world.GetBodyCount(); }
int physics_world::joint_count() const { return state_->world.GetJointCount(); }
int physics_world::contact_count() const { return state_->world.GetContactCount(); }

void physics_world::fixed_step(scene& s) { state_->step(static_cast<float>(s.clock().delta())); }

void physics_world::after_update(scene& s) {
    state_->interpolate(clamp01(static_cast<float>(s.clock().interpolation())));
}

}  // namespace engine
