/*
 * Answers point, box and ray questions about the colliders in a physics world. A query calls
 * take_back_all first, then hands a callback object to Box2D's broad phase, then offers the same
 * object to the parked bodies, which are searched separately. The callbacks turn fixtures into
 * colliders, drop what the filter excludes and do the exact test where the broad phase gives only
 * candidates. Results gather in the callback, so both searches add to one answer.
 */
#include <algorithm>
#include <cmath>

#include "engine/physics/physics_world.hpp"
#include "engine/physics/world_state.hpp"

namespace engine {

using physics_detail::collider_of;
using physics_detail::from_b2;
using physics_detail::to_b2;

namespace {

// The range check comes before the shift, since shifting 32 bits by 32 or more, or by a negative
// count, is undefined. With layers 0x20, layer 5 passes and layer 4 does not.
bool passes(b2Fixture* f, const collider* c, const query_filter& filter) {
    if (!c) return false;
    if (f->IsSensor() && !filter.triggers) return false;
    int layer = c->layer();
    return layer >= 0 && layer < 32 && ((filter.layers >> layer) & 1u);
}

struct point_query final : b2QueryCallback {
    b2Vec2 point;
    const query_filter* filter = nullptr;
    std::vector<collider*>* all = nullptr;  // null: stop at the first
    collider* first = nullptr;

    // Box2D goes on while this returns true. The candidates come from enlarged boxes, so TestPoint
    // has to decide.
    bool ReportFixture(b2Fixture* f) override {
        collider* c = collider_of(f);
        if (!passes(f, c, *filter) || !f->TestPoint(point)) return true;
        if (!all) {
            first = c;
            return false;
        }
        // A collider may own several fixtures, and it is listed once.
        if (std::find(all->begin(), all->end(), c) == all->end()) all->push_back(c);
        return true;
    }
};

struct shape_query final : b2QueryCallback {
    const b2Shape* shape = nullptr;
    const query_filter* filter = nullptr;
    std::vector<collider*>* all = nullptr;

    bool ReportFixture(b2Fixture* f) override {
        collider* c = collider_of(f);
        if (!passes(f, c, *filter)) return true;
        // Checked before the overlap test, so a listed collider costs no further geometry.
        if (std::find(all->begin(), all->end(), c) != all->end()) return true;
        b2Transform identity;
        identity.SetIdentity();
        // The query box's corners are already in world coordinates, hence the identity transform
        // on its side.
        if (b2TestOverlap(shape, 0, f->GetShape(), 0, identity, f->GetBody()->GetTransform()))
            all->push_back(c);
        return true;
    }
};

struct ray_query final : b2RayCastCallback {
    const query_filter* filter = nullptr;
    collider* hit = nullptr;
    b2Vec2 point, normal;
    float fraction = 1;

    // Box2D reports fixtures in no particular order. Returning the fraction shortens the ray to
    // this hit, so a later report can only be nearer and the last one kept is the closest.
    float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float t) override {
        collider* c = collider_of(f);
        if (!passes(f, c, *filter)) return -1;  // not there: keep looking
        hit = c;
        point = p;
        normal = n;
        fraction = t;
        return t;  // only nearer hits from now on
    }
};

b2AABB around(vec2 p) {
    b2AABB box;
    box.lowerBound = to_b2(p - vec2{1e-4f, 1e-4f});
    box.upperBound = to_b2(p + vec2{1e-4f, 1e-4f});
    return box;
}

}  // namespace

collider* physics_world::overlap_point(vec2 p, const query_filter& filter) const {
    state_->take_back_all();  // queries see the falling dead as they are
    point_query q;
    q.point = to_b2(p);
    q.filter = &filter;
    state_->world.QueryAABB(&q, around(p));
    // Parked bodies are asked only when the live world had no match.
    if (!q.first) state_->query_parked(q, around(p));
    return q.first;
}

int physics_world::overlap_point_all(vec2 p, std::vector<collider*>& out,
                                     const query_filter& filter) const {
    state_->take_back_all();  // queries see the falling dead as they are
    out.clear();
    point_query q;
    q.point = to_b2(p);
    q.filter = &filter;
    q.all = &out;
    state_->world.QueryAABB(&q, around(p));
    state_->query_parked(q, around(p));
    return static_cast<int>(out.size());
}

int physics_world::overlap_box(vec2 center, vec2 size, float angle, std::vector<collider*>& out,
                               const query_filter& filter) const {
    state_->take_back_all();  // queries see the falling dead as they are
    out.clear();
    vec2 half{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f};
    // Written as a negated comparison so that NaN sizes fail as well as zero ones. The list is
    // already empty by then.
    if (!(half.x > 0 && half.y > 0) || !std::isfinite(half.x + half.y + angle)) return 0;
    b2PolygonShape box;
    box.SetAsBox(half.x, half.y, to_b2(center), angle * deg_to_rad);
    b2Transform identity;
    identity.SetIdentity();
    b2AABB bounds;
    box.ComputeAABB(&bounds, identity, 0);
    shape_query q;
    q.shape = &box;
    q.filter = &filter;
    q.all = &out;
    state_->world.QueryAABB(&q, bounds);
    state_->query_parked(q, bounds);
    return static_cast<int>(out.size());
}

std::optional<raycast_hit> physics_world::raycast(vec2 origin, vec2 direction, float max_distance,
                                                  const query_filter& filter) const {
    state_->take_back_all();  // queries see the falling dead as they are
    vec2 dir = direction.normalized();
    // Box2D asserts on an empty ray.
    if (dir.length_squared() < 0.5f || !(max_distance > 0) || !std::isfinite(max_distance))
        return std::nullopt;
    ray_query q;
    q.filter = &filter;
    b2Vec2 from = to_b2(origin), to = to_b2(origin + dir * max_distance);
    state_->world.RayCast(&q, from, to);
    // The parked search starts from the live hit's fraction, or 1 for the whole ray.
    state_->raycast_parked(q, from, to, q.hit ? q.fraction : 1.0f);
    if (!q.hit) return std::nullopt;
    // The direction has unit length, so a fraction of 0.25 on a 40 m ray is 10 m.
    return raycast_hit{q.hit, from_b2(q.point), from_b2(q.normal), q.fraction * max_distance};
}

}  // namespace engine
