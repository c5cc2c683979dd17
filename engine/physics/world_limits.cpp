// Holding hinge limits that Box2D let go of, and letting what they hold go to sleep.

#include <algorithm>

#include "engine/physics/hinge_joint.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/world_state.hpp"

namespace engine::physics_detail {

namespace {

// Turns a body by `by` radians about a world point, and its spin by `spin` as if about it.
void turn_about(b2Body* b, const b2Vec2& pivot, float by, float spin) {
    b2Rot q(by);
    b->SetTransform(pivot + b2Mul(q, b->GetPosition() - pivot), b->GetAngle() + by);
    if (spin == 0) return;
    float w = b->GetAngularVelocity() + spin;
    b2Vec2 v = b->GetLinearVelocity() + b2Cross(spin, b->GetWorldCenter() - pivot);
    // What is left slower than Box2D's sleep tolerances is a body at rest. Handing it back as
    // a speed would restart its sleep timer on every step, and a pile of the dead that never
    // sleeps costs its full weight on every step for as long as it lies there.
    if (w * w <= b2_angularSleepTolerance * b2_angularSleepTolerance &&
        b2Dot(v, v) <= b2_linearSleepTolerance * b2_linearSleepTolerance) {
        w = 0;
        v.SetZero();
    }
    b->SetAngularVelocity(w);
    b->SetLinearVelocity(v);
}

}  // namespace

bool world_state::collect_side(b2Body* from, const b2Joint* cut, const b2Body* stop,
                               std::vector<b2Body*>& out, float& mass) {
    out.clear();
    out.push_back(from);
    mass = 0;
    bool movable = true;
    for (std::size_t i = 0; i < out.size(); ++i) {
        b2Body* b = out[i];
        if (b == stop || out.size() > 64) return false;  // a loop, or too much to carry
        if (b->GetType() != b2_dynamicBody) movable = false;
        mass += b->GetMass();
        for (b2JointEdge* e = b->GetJointList(); e; e = e->next)
            if (e->joint != cut && std::find(out.begin(), out.end(), e->other) == out.end())
                out.push_back(e->other);
    }
    return movable;
}

void world_state::hold_limits() {
    // Box2D lets a limited hinge overshoot by ten degrees and more when a ragdoll lands or
    // lies under others (the ground and the limit fight over the same bodies), and a knee
    // bent backwards is what the player sees. A joint nearly as far past its limit as
    // Box2D's own slop after the step is turned back: the lighter side of it turns as one
    // piece about the pivot, so the joints on that side stay as they are. It is turned back
    // to a quarter of the slop past the limit, where Box2D's solver leaves a joint at rest:
    // turned all the way onto the limit, a joint lying against it would sink back past the
    // threshold on the next step, and the two would fight for as long as the body lies there
    // (it would never sleep).
    constexpr float allowed = 0.9f * hinge_joint::limit_tolerance * deg_to_rad;
    constexpr float rest = 0.25f * hinge_joint::limit_tolerance * deg_to_rad;
    for (b2Joint* j = world.GetJointList(); j; j = j->GetNext()) {
        if (j->GetType() != e_revoluteJoint) continue;
        auto* r = static_cast<b2RevoluteJoint*>(j);
        if (!r->IsLimitEnabled()) continue;
        float angle = r->GetJointAngle();
        float over = angle > r->GetUpperLimit()   ? angle - r->GetUpperLimit()
                     : angle < r->GetLowerLimit() ? angle - r->GetLowerLimit()
                                                  : 0.0f;
        if (std::fabs(over) <= allowed) continue;
        over -= over > 0 ? rest : -rest;
        b2Body* a = r->GetBodyA();
        b2Body* b = r->GetBodyB();
        if (!a->IsAwake() && !b->IsAwake()) continue;
        float mass_a = 0, mass_b = 0;
        bool move_b = collect_side(b, j, a, side_b, mass_b);
        bool move_a = collect_side(a, j, b, side_a, mass_a);
        float outwards = b->GetAngularVelocity() - a->GetAngularVelocity();
        float stop = outwards * over > 0 ? -outwards : 0.0f;
        if (move_b && (!move_a || mass_b <= mass_a)) {
            b2Vec2 pivot = r->GetAnchorB();
            for (b2Body* x : side_b) turn_about(x, pivot, -over, stop);
        } else if (move_a) {
            b2Vec2 pivot = r->GetAnchorA();
            for (b2Body* x : side_a) turn_about(x, pivot, over, -stop);
        }
    }
}

namespace {

bool slow(const b2Body* b) {
    const b2Vec2& v = b->GetLinearVelocity();
    float w = b->GetAngularVelocity();
    return b2Dot(v, v) <= b2_linearSleepTolerance * b2_linearSleepTolerance &&
           w * w <= b2_angularSleepTolerance * b2_angularSleepTolerance;
}

}  // namespace

void world_state::settle(float dt) {
    // Box2D sends a group of bodies to sleep once it has moved slower than its sleep speeds
    // for half a second and its joints and contacts are solved. A ragdoll lying on the
    // ground with a joint held at its limit is never quite solved (the ground pushes the
    // joint past, the hold turns it back), so it would stay awake, weighing on every step,
    // for as long as it lies there. Bodies joined or touching are still tested as one group:
    // a group sleeps only when every one of its moving bodies has been still that long.
    for (rigidbody* rb : bodies) {
        if (!rb || !rb->body_) continue;
        const b2Body* b = rb->body_;
        bool still = b->GetType() == b2_dynamicBody && b->IsAwake() && b->IsEnabled() &&
                     b->IsSleepingAllowed() && slow(b);
        rb->marks_.still_for = still ? rb->marks_.still_for + dt : 0;
    }
    std::vector<b2Body*>& group = side_a;
    for (rigidbody* rb : bodies) {
        if (!rb || !rb->body_ || rb->marks_.still_for < b2_timeToSleep || !rb->body_->IsAwake())
            continue;
        group.clear();
        group.push_back(rb->body_);
        bool all_still = true;
        auto join = [&](b2Body* other) {
            if (other->GetType() == b2_staticBody) return;
            if (std::find(group.begin(), group.end(), other) == group.end()) group.push_back(other);
        };
        for (std::size_t i = 0; i < group.size() && all_still; ++i) {
            b2Body* x = group[i];
            rigidbody* own = rigidbody_of(x);
            // Something moved by the game (a living body's kinematic parts) keeps it awake.
            if (x->GetType() != b2_dynamicBody || !own || own->marks_.still_for < b2_timeToSleep ||
                group.size() > 64) {
                all_still = false;
                break;
            }
            for (b2JointEdge* e = x->GetJointList(); e; e = e->next) {
                // Only the limit may be left unsolved: a pivot still pulling apart would
                // freeze a limb off its socket.
                b2Vec2 gap = e->joint->GetAnchorA() - e->joint->GetAnchorB();
                if (b2Dot(gap, gap) > b2_linearSlop * b2_linearSlop) all_still = false;
                join(e->other);
            }
            for (b2ContactEdge* e = x->GetContactList(); e; e = e->next)
                if (e->contact->IsTouching() && e->contact->IsEnabled()) join(e->other);
        }
        if (!all_still) continue;
        for (b2Body* x : group) {
            x->SetAwake(false);
            rigidbody_of(x)->marks_.still_for = 0;
        }
    }
}

}  // namespace engine::physics_detail
