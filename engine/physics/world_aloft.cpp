// The falling dead without shapes while nothing they could meet is within reach.
//
// A dead body's parts meet only the ground, yet Box2D's broad phase pairs every part that
// moves with every shape its box overlaps, and filters the pair only after. The dead falling
// at the wall fall together, each body's boxes over its neighbours', and a moving box is
// tested again on every step: a column of the dead spends most of its step turning away
// pairs of parts that can never touch. While a group of the dead falls clear of everything
// its layers meet, its colliders keep their place on the body but their shapes are out of
// Box2D; the group falls exactly as before (same mass, joints, limits, speed limit), and
// takes its shapes back while what it could meet is still well out of its reach.
//
// Clear means: no shape of a layer the group meets lies within the distance the group could
// travel in the next few steps (at its speed, under gravity and the pull of the force fields
// on now, which push it where it is as they would with its shapes), and every body on such a
// layer is static. Anything else that needs the shapes (game code moving, pushing or
// reshaping the body, a query) takes them back first.

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/point_effector.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/world_state.hpp"

namespace engine::physics_detail {

namespace {

// Seconds of fall a group must be clear of to shed its shapes, and the reach at which it
// takes them back: three steps ahead, so that its contacts are made before they touch and
// begin on the step they always would.
constexpr float shed_reach = 0.15f;
constexpr float keep_reach = 0.06f;
// Steps before a group that could not shed its shapes is looked at again.
constexpr std::uint8_t retry_steps = 12;

std::uint32_t bit(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }

// Whether any shape of a layer in `meets` overlaps the box, besides the group's own.
struct reach_query final : b2QueryCallback {
    std::uint32_t meets = 0;
    const std::vector<b2Body*>* group = nullptr;
    bool blocked = false;

    bool ReportFixture(b2Fixture* f) override {
        if (!(meets & bit(f->GetFilterData().categoryBits))) return true;
        if (std::find(group->begin(), group->end(), f->GetBody()) != group->end()) return true;
        blocked = true;
        return false;
    }
};

}  // namespace

std::uint32_t world_state::moving_layers() const {
    std::uint32_t m = 0;
    for (const rigidbody* rb : bodies) {
        if (!rb || rb->kind_ == body_type::static_body) continue;
        for (const collider* c : rb->colliders_) m |= bit(c->layer());
    }
    return m;
}

float world_state::field_pull(const std::vector<b2Body*>& group, const b2AABB& box) const {
    float lightest = std::numeric_limits<float>::max();
    std::uint32_t layers = 0;
    for (const b2Body* x : group) {
        lightest = std::min(lightest, x->GetMass());
        for (const collider* c : rigidbody_of(const_cast<b2Body*>(x))->colliders_)
            if (!c->is_trigger_) layers |= bit(c->layer());
    }
    if (!(lightest > 0)) return std::numeric_limits<float>::infinity();
    float pull = 0;
    for (const point_effector* e : effectors) {
        if (!e->active_and_enabled() || !(e->layer_mask() & layers)) continue;
        const object& o = e->owner();
        bool covers = false;
        for (const auto& comp : o.components()) {
            const auto* c = dynamic_cast<const collider*>(comp.get());
            if (!c || !c->is_trigger_ || !c->live()) continue;
            for (const b2Fixture* f : c->fixtures_)
                covers = covers || (f->GetBody()->IsEnabled() && b2TestOverlap(f->GetAABB(0), box));
        }
        if (!covers) continue;
        // Its push at the nearest the group could be to its centre.
        b2Vec2 at = to_b2(o.position().xy());
        b2Vec2 gap = b2Max(b2Vec2_zero, b2Max(box.lowerBound - at, at - box.upperBound));
        float r = std::max(gap.Length() * e->distance_scale_, 1e-3f);
        float magnitude = e->falloff_ == falloff::constant         ? e->strength_
                          : e->falloff_ == falloff::inverse_linear ? e->strength_ / r
                                                                   : e->strength_ / (r * r);
        pull += std::fabs(magnitude) / lightest;
    }
    return pull;
}

bool world_state::clear_ahead(const std::vector<b2Body*>& group, std::uint32_t meets,
                              float seconds) {
    if (group.empty()) return true;
    // How far any point of the group can get: its fastest point's speed, and gravity.
    float speed = 0;
    b2AABB box;  // the first body's, then grown by the others'
    box.lowerBound = box.upperBound = b2Vec2(0, 0);
    for (std::size_t i = 0; i < group.size(); ++i) {
        b2Body* x = group[i];
        const rigidbody* own = rigidbody_of(x);
        float turning = std::fabs(x->GetAngularVelocity()) * own->marks_.shed_radius;
        speed = std::max(speed, x->GetLinearVelocity().Length() + turning);
        b2AABB local;
        local.lowerBound = to_b2(own->marks_.shed_low);
        local.upperBound = to_b2(own->marks_.shed_high);
        b2AABB one = placed_box(x->GetTransform(), local);
        if (i == 0)
            box = one;
        else
            box.Combine(one);
    }
    float scale = 0;
    for (const b2Body* x : group) scale = std::max(scale, std::fabs(x->GetGravityScale()));
    float pull = world.GetGravity().Length() * scale;
    float reach = speed * seconds + 0.5f * pull * seconds * seconds + 2 * b2_aabbExtension;
    if (!std::isfinite(reach)) return false;
    // And the force fields it could be in meanwhile, at their strength now.
    if (!effectors.empty()) {
        b2AABB around = box;
        float margin = 2 * reach + 1;
        around.lowerBound -= b2Vec2(margin, margin);
        around.upperBound += b2Vec2(margin, margin);
        pull += field_pull(group, around);
        reach = speed * seconds + 0.5f * pull * seconds * seconds + 2 * b2_aabbExtension;
        if (!std::isfinite(reach)) return false;
    }
    box.lowerBound -= b2Vec2(reach, reach);
    box.upperBound += b2Vec2(reach, reach);
    reach_query q;
    q.meets = meets;
    q.group = &group;
    world.QueryAABB(&q, box);
    // Parked bodies are out of the tree; they are never static, so the layer test of the
    // caller has already kept any group that meets them.
    return !q.blocked;
}

void world_state::mark_seen(const std::vector<b2Body*>& group) const {
    for (b2Body* x : group)
        if (rigidbody* own = rigidbody_of(x)) own->marks_.pass_stamp = books.pass_stamp;
}

void world_state::shed_clear_falls() {
    if (!books.sheds_aloft) return;
    ++books.pass_stamp;
    std::uint32_t moving = 0;
    bool moving_known = false;
    std::vector<b2Body*>& group = side_a;
    b2Transform identity;
    identity.SetIdentity();
    for (rigidbody* rb : bodies) {
        if (!rb || !rb->marks_.parks_when_asleep || rb->marks_.shed || rb->marks_.parked ||
            !rb->body_)
            continue;
        if (rb->marks_.shed_wait > 0) {
            --rb->marks_.shed_wait;
            continue;
        }
        if (rb->marks_.pass_stamp == books.pass_stamp) continue;
        b2Body* b = rb->body_;
        // Anything touching, or with a box over another's, is near something already.
        if (!b->IsAwake() || !b->IsEnabled() || b->GetContactList()) continue;
        if (!joined_group(b, group)) continue;
        mark_seen(group);
        std::uint32_t meets = 0;
        bool may = true;
        for (b2Body* x : group) {
            rigidbody* own = rigidbody_of(x);
            b2AABB lb;
            if (x == ground || !own || !own->marks_.parks_when_asleep || own->marks_.parked ||
                own->marks_.shed || !x->IsAwake() || !x->IsEnabled() ||
                x->GetType() != b2_dynamicBody || x->GetContactList() ||
                !box_of_shapes(x, identity, lb)) {
                may = false;
                break;
            }
            for (const collider* c : own->colliders_)
                meets |= physics_layers::collision_mask(c->layer());
            own->marks_.shed_low = from_b2(lb.lowerBound);
            own->marks_.shed_high = from_b2(lb.upperBound);
            b2Vec2 center = x->GetLocalCenter();
            float r = 0;
            for (b2Vec2 corner :
                 {lb.lowerBound, lb.upperBound, b2Vec2(lb.lowerBound.x, lb.upperBound.y),
                  b2Vec2(lb.upperBound.x, lb.lowerBound.y)})
                r = std::max(r, (corner - center).Length());
            own->marks_.shed_radius = r;
        }
        if (may && !moving_known) {
            moving = moving_layers();
            moving_known = true;
        }
        if (may && !(meets & moving) && clear_ahead(group, meets, shed_reach)) {
            shed(group);
            continue;
        }
        // A group near something mostly stays near it (it is about to land): it is looked
        // at again a little later, not on every step.
        for (b2Body* x : group)
            if (rigidbody* own = rigidbody_of(x)) own->marks_.shed_wait = retry_steps;
    }
}

void world_state::shed(const std::vector<b2Body*>& group) {
    for (b2Body* x : group) {
        rigidbody* own = rigidbody_of(x);
        // Box2D weighs a body without shapes as a kilogram that cannot turn; it keeps its own
        // weight (worked out as it was, to the last bit), and its speeds exactly as they were.
        b2MassData md = own->mass_data();
        b2Vec2 v = x->GetLinearVelocity();
        float w = x->GetAngularVelocity();
        for (collider* c : own->colliders_) c->shed_fixtures();
        x->SetMassData(&md);
        x->SetLinearVelocity(v);
        x->SetAngularVelocity(w);
        own->marks_.shed = true;
        ++books.shed_count;
    }
}

void world_state::take_back(rigidbody& rb) {
    // Box2D takes no new shapes in the middle of a step; nothing the game does runs there.
    if (!rb.marks_.shed || !rb.body_ || world.IsLocked()) return;
    std::vector<b2Body*>& group = side_b;
    group.clear();
    group.push_back(rb.body_);
    for (std::size_t i = 0; i < group.size(); ++i)
        for (b2JointEdge* e = group[i]->GetJointList(); e; e = e->next) {
            const rigidbody* other = rigidbody_of(e->other);
            if (other && other->marks_.shed &&
                std::find(group.begin(), group.end(), e->other) == group.end())
                group.push_back(e->other);
        }
    for (b2Body* x : group) {
        rigidbody* own = rigidbody_of(x);
        if (own->marks_.away_unreached) {
            restore_unreached(*own);
            continue;
        }
        // Shapes without density leave the body's weight as it is.
        for (collider* c : own->colliders_) c->restore_fixtures();
        own->marks_.shed = false;
        --books.shed_count;
    }
}

void world_state::take_back_all() {
    if (books.shed_count == 0 && books.unreached_count == 0) return;
    for (rigidbody* rb : bodies)
        if (rb && rb->marks_.shed) take_back(*rb);
}

void world_state::take_back_falls() {
    if (books.shed_count == 0) return;
    for (rigidbody* rb : bodies)
        if (rb && rb->marks_.shed && !rb->marks_.away_unreached) take_back(*rb);
}

void world_state::take_back_near() {
    if (books.shed_count == 0) return;
    if (!books.sheds_aloft) return take_back_falls();
    ++books.pass_stamp;
    std::uint32_t moving = moving_layers();
    std::vector<b2Body*>& group = side_a;
    for (rigidbody* rb : bodies) {
        if (!rb || !rb->marks_.shed || rb->marks_.away_unreached ||
            rb->marks_.pass_stamp == books.pass_stamp)
            continue;
        // The group as it is joined now: anything joined to it since that keeps its shapes,
        // or one of it falling asleep, brings the whole group back.
        bool whole = joined_group(rb->body_, group);
        mark_seen(group);
        std::uint32_t meets = 0;
        for (b2Body* x : group) {
            const rigidbody* own = rigidbody_of(x);
            if (!own || !own->marks_.shed || !x->IsAwake() || !x->IsEnabled() ||
                x->GetType() != b2_dynamicBody) {
                whole = false;
                break;
            }
            for (const collider* c : own->colliders_)
                meets |= physics_layers::collision_mask(c->layer());
        }
        if (!whole || (meets & moving) || !clear_ahead(group, meets, keep_reach)) take_back(*rb);
    }
}

}  // namespace engine::physics_detail
