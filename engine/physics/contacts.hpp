#pragma once
// What components hear of contacts. Box2D reports contacts in the middle of its step; the
// world keeps them and hands them out after the step, when it is safe to destroy, disable
// and re-parent anything.

#include "engine/core/math.hpp"

namespace engine {

class collider;
class rigidbody;

// A solid contact as seen from one side.
struct collision {
    collider* self = nullptr;         // this side's collider
    collider* other = nullptr;        // what it touched
    rigidbody* other_body = nullptr;  // the body that collider belongs to; null if static
    vec2 point;                       // the middle of the contact points
    vec2 normal;                      // unit, pointing from the other collider towards this one
    // This side's velocity minus the other's at the contact point as they met; its length
    // is the impact speed.
    vec2 relative_velocity;
    int point_count = 0;
    vec2 points[2];
};

// Components that want contacts derive from this as well as from component or behaviour.
// The world finds them with dynamic_cast among the enabled components of the collider's
// object and of its body's object (when that is another object).
//
// An entering contact is told once, and not again until the two colliders have parted.
// Triggers (a sensor on either side) give on_trigger_*, solid contacts on_collision_*.
// A contact that a destroyed or disabled collider was part of is not told any more; exits
// are told only while both colliders still exist.
class contact_listener {
public:
    virtual ~contact_listener() = default;
    virtual void on_trigger_enter(collider& /*other*/) {}
    virtual void on_trigger_exit(collider& /*other*/) {}
    virtual void on_collision_enter(const collision& /*contact*/) {}
    virtual void on_collision_exit(collider& /*other*/) {}
};

}  // namespace engine
