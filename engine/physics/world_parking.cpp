// Sleeping dead bodies out of the pair search, and back when something wakes them.
//
// Box2D keeps a sleeping body's shapes in its broad phase, and every moving shape whose box
// overlaps them is paired with them again on every step it moves, only to be filtered out.
// A pile of the dead at the wall is hundreds of such shapes under the feet of the living and
// of the next bodies to fall. A parked body is disabled in Box2D (no shapes in the broad
// phase, no contacts) but keeps its joints, pose and place in the scene.

#include <algorithm>

#include "engine/physics/rigidbody.hpp"
#include "engine/physics/world_state.hpp"

namespace engine::physics_detail {

bool world_state::joined_group(b2Body* from, std::vector<b2Body*>& out) {
    out.clear();
    out.push_back(from);
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out.size() > 64) return false;
        for (b2JointEdge* e = out[i]->GetJointList(); e; e = e->next)
            if (std::find(out.begin(), out.end(), e->other) == out.end()) out.push_back(e->other);
    }
    return true;
}

void world_state::park_sleepers() {
    std::vector<b2Body*>& group = side_a;
    for (rigidbody* rb : bodies) {
        if (!rb || !rb->body_ || !rb->marks_.parks_when_asleep || rb->marks_.parked) continue;
        b2Body* b = rb->body_;
        if (b->IsAwake() || !b->IsEnabled() || b->GetType() != b2_dynamicBody) continue;
        if (!joined_group(b, group)) continue;
        bool may = true;
        for (b2Body* x : group) {
            rigidbody* own = rigidbody_of(x);
            if (x == ground) continue;
            if (!own || !own->marks_.parks_when_asleep || own->marks_.parked || x->IsAwake() ||
                !x->IsEnabled() || x->GetType() != b2_dynamicBody) {
                may = false;
                break;
            }
            // Lying on something that can move, it must feel that move (a sensor of the
            // watch touching it counts as Box2D's own would).
            for (b2ContactEdge* e = x->GetContactList(); e && may; e = e->next)
                if (e->contact->IsTouching() && e->other->GetType() != b2_staticBody) may = false;
            if (own->marks_.watch_touched_at == step_count) may = false;
        }
        if (!may) continue;
        for (b2Body* x : group) {
            if (x == ground) continue;
            books.parking = x;
            x->SetEnabled(false);
            books.parking = nullptr;
            // Dropping a touching contact wakes both sides; the body was asleep and stays so.
            x->SetAwake(false);
            rigidbody_of(x)->marks_.parked = true;
        }
    }
}

void world_state::unpark(rigidbody& rb) {
    take_back(rb);
    if (!rb.marks_.parked || !rb.body_) return;
    std::vector<b2Body*>& group = side_b;
    joined_group(rb.body_, group);
    for (b2Body* x : group) {
        rigidbody* own = rigidbody_of(x);
        if (x == ground || !own || !own->marks_.parked) continue;
        own->marks_.parked = false;
        if (own->simulated_) x->SetEnabled(true);
        x->SetAwake(true);
        own->marks_.still_for = 0;
        for (std::size_t i = 0; i < books.parked_contacts.size();) {
            if (books.parked_contacts[i].body == own) {
                books.returning_contacts.push_back(books.parked_contacts[i]);
                books.parked_contacts[i] = books.parked_contacts.back();
                books.parked_contacts.pop_back();
            } else {
                ++i;
            }
        }
    }
}

void world_state::unpark_woken() {
    for (rigidbody* rb : bodies)
        if (rb && rb->marks_.parked && rb->body_ && rb->body_->IsAwake()) unpark(*rb);
}

void world_state::end_returning() {
    for (const parked_contact& c : books.returning_contacts) {
        if (pairs.add(c.a, c.b, -1) != 0) continue;
        contact_event e;
        e.a = c.ca;
        e.b = c.cb;
        e.kind = c.sensor ? event_kind::trigger_exit : event_kind::collision_exit;
        events.push_back(e);
    }
    books.returning_contacts.clear();
}

bool box_of_shapes(const b2Body* b, const b2Transform& xf, b2AABB& out) {
    bool any = false;
    for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
        for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) {
            b2AABB box;
            f->GetShape()->ComputeAABB(&box, xf, i);
            if (any)
                out.Combine(box);
            else
                out = box;
            any = true;
        }
    return any;
}

void world_state::wake_parked_near(const b2Body* b) {
    b2AABB area;
    bool have_area = false;
    for (rigidbody* rb : bodies) {
        if (!rb || !rb->marks_.parked || !rb->body_) continue;
        if (!have_area) {
            if (!box_of_shapes(b, b->GetTransform(), area)) return;
            const b2Vec2 margin(b2_aabbExtension, b2_aabbExtension);
            area.lowerBound -= margin;
            area.upperBound += margin;
            have_area = true;
        }
        b2AABB box;
        if (box_of_shapes(rb->body_, rb->body_->GetTransform(), box) && b2TestOverlap(area, box))
            rb->body_->SetAwake(true);
    }
}

void world_state::query_parked(b2QueryCallback& q, const b2AABB& box) {
    for (rigidbody* rb : bodies) {
        if (!rb || !rb->marks_.parked || !rb->body_) continue;
        b2Body* b = rb->body_;
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            b2AABB own;
            f->GetShape()->ComputeAABB(&own, b->GetTransform(), 0);
            if (b2TestOverlap(box, own) && !q.ReportFixture(f)) return;
        }
    }
}

void world_state::raycast_parked(b2RayCastCallback& q, const b2Vec2& from, const b2Vec2& to,
                                 float max_fraction) {
    b2RayCastInput in{from, to, max_fraction};
    for (rigidbody* rb : bodies) {
        if (!rb || !rb->marks_.parked || !rb->body_) continue;
        for (b2Fixture* f = rb->body_->GetFixtureList(); f; f = f->GetNext()) {
            b2RayCastOutput out;
            if (!f->RayCast(&out, in, 0) || out.fraction > in.maxFraction) continue;
            float kept =
                q.ReportFixture(f, from + out.fraction * (to - from), out.normal, out.fraction);
            if (kept == 0) return;
            if (kept > 0) in.maxFraction = std::min(in.maxFraction, kept);
        }
    }
}

}  // namespace engine::physics_detail
