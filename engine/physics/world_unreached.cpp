// Kinematic bodies out of the pair search while nothing dynamic that meets them is near.
//
// Box2D lets two bodies touch only when one of them is dynamic, yet its broad phase pairs
// every two overlapping shapes whenever one of them moves, and asks only then whether the
// bodies may touch at all. The living are kinematic parts that game code moves on every
// step: a crowd at the wall is thousands of shapes over each other, paired part against part
// on every step and turned away. Here every kinematic body has a box in a tree of the world's
// own (the watch), which only dynamic bodies look into, just before each step:
//
// - Sensor contacts between a watched body and a dynamic one (an arrow's head in a limb) are
//   the watch's own. Box2D tests a sensor pair only at the start of a step, by whether the
//   two shapes overlap where the bodies stand, and it only tells: no push, no waking, no
//   time of impact. The watch tests the same shapes at the same poses and tells the same
//   enters and exits; Box2D is told to leave such pairs alone.
// - Solid contacts need Box2D. A dynamic body with a solid shape that meets a watched body's
//   solid layers reaches the box it sweeps in the step and as far again in any direction (it
//   may meet something in the time-of-impact pass, stop there and bounce); the watched bodies
//   whose own swept box it reaches take their shapes back before Box2D looks for new pairs,
//   so the contact begins on the step it would have.
// - A watched body that no such dynamic body has reached for a few steps and that has no
//   contact puts its shapes away. Box2D moves it all the same (its speeds, joints and pose
//   are those game code gives it).

#include <algorithm>
#include <cmath>

#include "engine/physics/rigidbody.hpp"
#include "engine/physics/world_state.hpp"

namespace engine::physics_detail {

namespace {

// Steps a watched body keeps its shapes after a solid dynamic body last reached it, so that
// one passing by does not put them away and back on every step.
constexpr std::uint32_t keep_steps = 5;

std::uint32_t bit(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }

void grow(b2AABB& box, float by) {
    box.lowerBound -= b2Vec2(by, by);
    box.upperBound += b2Vec2(by, by);
}

std::uint64_t key_of(std::uint32_t d, std::uint32_t k) {
    return (static_cast<std::uint64_t>(d) << 32) | k;
}

}  // namespace

// The watched bodies a dynamic body's reach overlaps.
struct world_state::reach_finder {
    world_state* st = nullptr;
    rigidbody* d = nullptr;
    b2AABB solid_reach, sensor_reach;
    std::uint32_t meets = 0, meets_solid = 0;
    bool sensors = false;  // whether the dynamic body has a sensor that meets watched layers

    bool QueryCallback(int32 proxy) {
        auto* k = static_cast<rigidbody*>(st->watch.GetUserData(proxy));
        if (!(k->watch_layers_ & meets)) return true;
        b2AABB own;
        own.lowerBound = to_b2(k->watch_low_);
        own.upperBound = to_b2(k->watch_high_);
        if ((k->watch_solid_layers_ & meets_solid) && k->reached_at_ != st->step_count &&
            b2TestOverlap(solid_reach, own)) {
            k->reached_at_ = st->step_count;
            if (k->away_unreached_) st->watch_back.push_back(k);
        }
        // A sensor on either side: the watch tells that contact itself.
        if ((sensors || k->watch_sensor_) && b2TestOverlap(sensor_reach, own))
            st->watch_sensors(*d, *k);
        return true;
    }
};

bool world_state::watch_finds(const b2Body* a, const b2Body* b) const {
    if (!sheds_unreached) return false;
    b2BodyType ta = a->GetType(), tb = b->GetType();
    return (ta == b2_kinematicBody && tb == b2_dynamicBody) ||
           (ta == b2_dynamicBody && tb == b2_kinematicBody);
}

void world_state::unwatch(rigidbody& rb) {
    if (rb.watch_proxy_ < 0) return;
    watch.DestroyProxy(rb.watch_proxy_);
    rb.watch_proxy_ = -1;
}

void world_state::restore_unreached(rigidbody& rb) {
    if (!rb.away_unreached_) return;
    // Shapes without density leave the body as it is; a kinematic body has no mass anyway.
    for (collider* c : rb.colliders_) c->restore_fixtures();
    rb.shed_ = false;
    rb.away_unreached_ = false;
    --unreached_count;
}

void world_state::shed_unreached(rigidbody& rb) {
    b2Transform identity;
    identity.SetIdentity();
    b2AABB local;
    if (!box_of_shapes(rb.body_, identity, local)) return;
    rb.shed_low_ = from_b2(local.lowerBound);
    rb.shed_high_ = from_b2(local.upperBound);
    for (collider* c : rb.colliders_) c->shed_fixtures();
    rb.shed_ = true;
    rb.away_unreached_ = true;
    ++unreached_count;
}

void world_state::take_back_unreached() {
    for (rigidbody* rb : bodies)
        if (rb) {
            restore_unreached(*rb);
            unwatch(*rb);
        }
    // Box2D pairs the sensors again from the next step: a contact it begins again then was
    // never apart, the rest end after that step.
    watch_now.clear();
    tell_watch_pairs(true);
}

namespace {

bool overlapping(const b2Shape& a, const b2Transform& xa, const b2Shape& b, const b2Transform& xb) {
    b2AABB ba, bb;
    a.ComputeAABB(&ba, xa, 0);
    b.ComputeAABB(&bb, xb, 0);
    return b2TestOverlap(ba, bb) && b2TestOverlap(&a, 0, &b, 0, xa, xb);
}

}  // namespace

void world_state::watch_sensors(rigidbody& d, rigidbody& k) {
    b2Body* bd = d.body_;
    b2Body* bk = k.body_;
    // Box2D leaves a contact between two sleeping bodies as it was: see below.
    if (!bd->IsAwake() && !bk->IsAwake()) return;
    // Nor does it let joined bodies touch, unless the joint says so.
    for (const b2JointEdge* e = bk->GetJointList(); e; e = e->next)
        if (e->other == bd && !e->joint->GetCollideConnected()) return;
    const b2Transform& xd = bd->GetTransform();
    const b2Transform& xk = bk->GetTransform();
    for (collider* cd : d.colliders_) {
        if (cd->fixtures_.empty()) continue;
        std::uint32_t meets = physics_layers::collision_mask(cd->layer());
        for (collider* ck : k.colliders_) {
            if (!(cd->is_trigger_ || ck->is_trigger_) || !(meets & bit(ck->layer()))) continue;
            bool touching = false;
            for (const b2Fixture* fd : cd->fixtures_) {
                const b2Shape& sd = *fd->GetShape();
                if (ck->shed_) {
                    if (ck->kept_)
                        for (const auto& kept : ck->kept_->shapes)
                            touching = touching || overlapping(sd, xd, kept.shape(), xk);
                } else {
                    for (const b2Fixture* fk : ck->fixtures_)
                        touching = touching || overlapping(sd, xd, *fk->GetShape(), xk);
                }
                if (touching) break;
            }
            if (!touching) continue;
            watch_now.push_back({key_of(cd->serial_, ck->serial_), cd, ck, handle<collider>(cd),
                                 handle<collider>(ck)});
            d.watch_touched_at_ = k.watch_touched_at_ = step_count;
        }
    }
}

void world_state::tell_watch_pairs(bool handing_over) {
    // Pairs of two sleeping bodies stay as they were, while they still may touch.
    for (const watch_pair& p : watch_touching) {
        collider* cd = p.hd.get();
        collider* ck = p.hk.get();
        if (!cd || !ck || !cd->live() || !ck->live() || !cd->attached_ || !ck->attached_) continue;
        rigidbody* d = cd->attached_body();
        rigidbody* k = ck->attached_body();
        if (!d || !k || !d->body_ || !k->body_ || d->body_->IsAwake() || k->body_->IsAwake() ||
            !d->body_->IsEnabled() || !k->body_->IsEnabled() || !watch_finds(d->body_, k->body_) ||
            !physics_layers::collides(cd->layer(), ck->layer()))
            continue;
        watch_now.push_back(p);
        d->watch_touched_at_ = k->watch_touched_at_ = step_count;
    }
    auto by_key = [](const watch_pair& a, const watch_pair& b) { return a.key < b.key; };
    std::sort(watch_now.begin(), watch_now.end(), by_key);
    // What began touching is told now, and so is what stopped: a side that became dynamic
    // ends the contact as Box2D ends a body's contacts when it changes kind, and Box2D then
    // begins it again. When the watch is switched off, what touches is handed to Box2D as a
    // parked body's contacts are: if it begins that contact in the next step nobody hears a
    // thing, otherwise it ends after that step.
    std::size_t i = 0, j = 0;
    while (i < watch_touching.size() || j < watch_now.size()) {
        if (j == watch_now.size() ||
            (i < watch_touching.size() && watch_touching[i].key < watch_now[j].key)) {
            const watch_pair& p = watch_touching[i++];
            auto d = static_cast<std::uint32_t>(p.key >> 32), k = static_cast<std::uint32_t>(p.key);
            if (handing_over) {
                returning_contacts.push_back({d, k, p.hd, p.hk, true, nullptr});
                continue;
            }
            if (pairs.add(d, k, -1) != 0) continue;
            contact_event e;
            e.a = p.hd;
            e.b = p.hk;
            e.kind = event_kind::trigger_exit;
            events.push_back(e);
        } else if (i == watch_touching.size() || watch_now[j].key < watch_touching[i].key) {
            const watch_pair& p = watch_now[j++];
            if (pairs.add(static_cast<std::uint32_t>(p.key >> 32),
                          static_cast<std::uint32_t>(p.key), 1) != 1)
                continue;
            contact_event e;
            e.a = p.hd;
            e.b = p.hk;
            e.kind = event_kind::trigger_enter;
            events.push_back(e);
        } else {
            ++i;
            ++j;
        }
    }
    std::swap(watch_touching, watch_now);
    watch_now.clear();
}

void world_state::watch_unreached(float dt) {
    if (!sheds_unreached) return;
    // The watched bodies, each with the box it sweeps in this step.
    watched.clear();
    std::uint32_t watched_layers = 0;
    for (rigidbody* rb : bodies) {
        if (!rb) continue;
        b2Body* b = rb->body_;
        if (!b || rb->kind_ != body_type::kinematic || !rb->simulated_ || rb->parked_ ||
            !b->IsEnabled() || (!rb->away_unreached_ && !b->GetFixtureList())) {
            unwatch(*rb);
            continue;
        }
        b2AABB local;
        if (rb->away_unreached_) {
            local.lowerBound = to_b2(rb->shed_low_);
            local.upperBound = to_b2(rb->shed_high_);
        } else {
            b2Transform identity;
            identity.SetIdentity();
            box_of_shapes(b, identity, local);
        }
        const b2Vec2 move = dt * b->GetLinearVelocity();
        const b2Transform& now = b->GetTransform();
        b2Transform next(now.p + move, b2Rot(b->GetAngle() + dt * b->GetAngularVelocity()));
        b2AABB box = placed_box(now, local);
        box.Combine(placed_box(next, local));
        rb->watch_low_ = from_b2(box.lowerBound);
        rb->watch_high_ = from_b2(box.upperBound);
        if (rb->watch_proxy_ < 0)
            rb->watch_proxy_ = watch.CreateProxy(box, rb);
        else
            watch.MoveProxy(rb->watch_proxy_, box, move);
        std::uint32_t layers = 0, solid = 0;
        bool sensor = false;
        for (const collider* c : rb->colliders_) {
            layers |= bit(c->layer());
            if (c->is_trigger_)
                sensor = true;
            else
                solid |= bit(c->layer());
        }
        rb->watch_layers_ = layers;
        rb->watch_solid_layers_ = solid;
        rb->watch_sensor_ = sensor;
        watched_layers |= layers;
        watched.push_back(rb);
    }

    // Every dynamic body that meets a watched layer reaches into the watch.
    watch_back.clear();
    watch_now.clear();
    reach_finder find;
    find.st = this;
    const float gravity = world.GetGravity().Length();
    for (rigidbody* rb : bodies) {
        if (!watched_layers) break;
        if (!rb || !rb->body_ || rb->kind_ != body_type::dynamic || rb->shed_ || rb->parked_)
            continue;
        b2Body* b = rb->body_;
        if (!b->IsEnabled() || !b->GetFixtureList()) continue;
        find.meets = find.meets_solid = 0;
        find.sensors = false;
        for (const collider* c : rb->colliders_) {
            std::uint32_t m = physics_layers::collision_mask(c->layer()) & watched_layers;
            find.meets |= m;
            if (!m) continue;
            if (c->is_trigger_)
                find.sensors = true;
            else
                find.meets_solid |= m;
        }
        if (!find.meets) continue;
        b2AABB box = b->GetFixtureList()->GetAABB(0);
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
            for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i) box.Combine(f->GetAABB(i));
        find.sensor_reach = find.solid_reach = box;
        b2AABB query = box;
        if (find.meets_solid) {
            // Where it goes in the step, at the speed gravity and pushes may give it, and as
            // far again any way it may bounce or turn.
            float pull = gravity * std::fabs(b->GetGravityScale()) +
                         (rb->field_pull_step_ == step_count ? rb->field_pull_ : 0.0f);
            b2Vec2 v = b->GetLinearVelocity();
            float radius = 0.5f * (box.upperBound - box.lowerBound).Length();
            float speed = v.Length() + dt * pull + std::fabs(b->GetAngularVelocity()) * radius;
            b2AABB reach = box;
            if (std::isfinite(speed)) {
                b2AABB ahead = box;
                ahead.lowerBound += dt * v;
                ahead.upperBound += dt * v;
                reach.Combine(ahead);
                grow(reach, speed * dt + b2_aabbExtension);
            } else {
                grow(reach, 1e6f);
            }
            find.solid_reach = reach;
            query.Combine(reach);
        }
        find.d = rb;
        watch.Query(&find, query);
    }
    for (rigidbody* rb : watch_back) restore_unreached(*rb);
    tell_watch_pairs(false);

    // Those that no solid dynamic body reached lately and that have no contact put their
    // shapes away (0: never reached).
    for (rigidbody* rb : watched)
        if (!rb->away_unreached_ && !rb->body_->GetContactList() &&
            (rb->reached_at_ == 0 || step_count - rb->reached_at_ > keep_steps))
            shed_unreached(*rb);
}

}  // namespace engine::physics_detail
