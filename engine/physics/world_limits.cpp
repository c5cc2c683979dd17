// Holding hinge limits that Box2D let go of.

#include <algorithm>

#include "engine/physics/hinge_joint.hpp"
#include "engine/physics/world_state.hpp"

namespace engine::physics_detail {

namespace {

// Turns a body by `by` radians about a world point, and its spin by `spin` as if about it.
void turn_about(b2Body* b, const b2Vec2& pivot, float by, float spin) {
    b2Rot q(by);
    b->SetTransform(pivot + b2Mul(q, b->GetPosition() - pivot), b->GetAngle() + by);
    if (spin == 0) return;
    b->SetAngularVelocity(b->GetAngularVelocity() + spin);
    b->SetLinearVelocity(b->GetLinearVelocity() + b2Cross(spin, b->GetWorldCenter() - pivot));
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
    // bent backwards is what the player sees. A joint further past its limit than Box2D's
    // own slop after the step is turned back onto it: the lighter side of it turns as one
    // piece about the pivot, so the joints on that side stay as they are.
    constexpr float allowed = 0.75f * hinge_joint::limit_tolerance * deg_to_rad;
    for (b2Joint* j = world.GetJointList(); j; j = j->GetNext()) {
        if (j->GetType() != e_revoluteJoint) continue;
        auto* r = static_cast<b2RevoluteJoint*>(j);
        if (!r->IsLimitEnabled()) continue;
        float angle = r->GetJointAngle();
        float over = angle > r->GetUpperLimit()   ? angle - r->GetUpperLimit()
                     : angle < r->GetLowerLimit() ? angle - r->GetLowerLimit()
                                                  : 0.0f;
        if (std::fabs(over) <= allowed) continue;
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

}  // namespace engine::physics_detail
