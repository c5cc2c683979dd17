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
        auto* k = static_cast<rigidbody*>(st->books.watch.GetUserData(proxy));
        if (!(k->marks_.watch_layers & meets)) return true;
        b2AABB own;
        own.lowerBound = to_b2(k->marks_.watch_low);
        own.upperBound = to_b2(k->marks_.watch_high);
        if ((k->marks_.watch_solid_layers & meets_solid) &&
            k->marks_.reached_at != st->step_count && b2TestOverlap(solid_reach, own)) {
            k->marks_.reached_at = st->step_count;
            if (k->marks_.away_unreached) st->books.watch_back.push_back(k);
        }
        // A sensor on either side: the watch tells that contact itself.
        if ((sensors || k->marks_.watch_sensor) && b2TestOverlap(sensor_reach, own))
            st->watch_sensors(*d, *k);
        return true;
    }
};

bool world_state::watch_finds(const b2Body* a, const b2Body* b) const {
    if (!books.sheds_unreached) return false;
    b2BodyType ta = a->GetType(), tb = b->GetType();
    return (ta == b2_kinematicBody && tb == b2_dynamicBody) ||
           (ta == b2_dynamicBody && tb == b2_kinematicBody);
}

void world_state::unwatch(rigidbody& rb) {
    if (rb.marks_.watch_proxy < 0) return;
    books.watch.DestroyProxy(rb.marks_.watch_proxy);
    rb.marks_.watch_proxy = -1;
}

void world_state::restore_unreached(rigidbody& rb) {
    if (!rb.marks_.away_unreached) return;
    // Shapes without density leave the body as it is; a kinematic body has no mass anyway.
    for (collider* c : rb.colliders_) c->restore_fixtures();
    rb.marks_.shed = false;
    rb.marks_.away_unreached = false;
    --books.unreached_count;
}

void world_state::shed_unreached(rigidbody& rb) {
    b2Transform identity;
    identity.SetIdentity();
    b2AABB local;
    if (!box_of_shapes(rb.body_, identity, local)) return;
    rb.marks_.shed_low = from_b2(local.lowerBound);
    rb.marks_.shed_high = from_b2(local.upperBound);
    for (collider* c : rb.colliders_) c->shed_fixtures();
    rb.marks_.shed = true;
    rb.marks_.away_unreached = true;
    ++books.unreached_count;
}

void world_state::take_back_unreached() {
    for (rigidbody* rb : bodies)
        if (rb) {
            restore_unreached(*rb);
            unwatch(*rb);
        }
    // Box2D pairs the sensors again from the next step: a contact it begins again then was
    // never apart, the rest end after that step.
    books.watch_now.clear();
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
            books.watch_now.push_back({key_of(cd->serial_, ck->serial_), cd, ck,
                                       handle<collider>(cd), handle<collider>(ck)});
            d.marks_.watch_touched_at = k.marks_.watch_touched_at = step_count;
        }
    }
}

void world_state::tell_watch_pairs(bool handing_over) {
    // Pairs of two sleeping bodies stay as they were, while they still may touch.
    for (const watch_pair& p : books.watch_touching) {
        collider* cd = p.hd.get();
        collider* ck = p.hk.get();
        if (!cd || !ck || !cd->live() || !ck->live() || !cd->attached_ || !ck->attached_) continue;
        rigidbody* d = cd->attached_body();
        rigidbody* k = ck->attached_body();
        if (!d || !k || !d->body_ || !k->body_ || d->body_->IsAwake() || k->body_->IsAwake() ||
            !d->body_->IsEnabled() || !k->body_->IsEnabled() || !watch_finds(d->body_, k->body_) ||
            !physics_layers::collides(cd->layer(), ck->layer()))
            continue;
        books.watch_now.push_back(p);
        d->marks_.watch_touched_at = k->marks_.watch_touched_at = step_count;
    }
    auto by_key = [](const watch_pair& a, const watch_pair& b) { return a.key < b.key; };
    std::sort(books.watch_now.begin(), books.watch_now.end(), by_key);
    // What began touching is told now, and so is what stopped: a side that became dynamic
    // ends the contact as Box2D ends a body's contacts when it changes kind, and Box2D then
    // begins it again. When the watch is switched off, what touches is handed to Box2D as a
    // parked body's contacts are: if it begins that contact in the next step nobody hears a
    // thing, otherwise it ends after that step.
    std::size_t i = 0, j = 0;
    while (i < books.watch_touching.size() || j < books.watch_now.size()) {
        if (j == books.watch_now.size() || (i < books.watch_touching.size() &&
                                            books.watch_touching[i].key < books.watch_now[j].key)) {
            const watch_pair& p = books.watch_touching[i++];
            auto d = static_cast<std::uint32_t>(p.key >> 32), k = static_cast<std::uint32_t>(p.key);
            if (handing_over) {
                books.returning_contacts.push_back({d, k, p.hd, p.hk, true, nullptr});
                continue;
            }
            if (pairs.add(d, k, -1) != 0) continue;
            contact_event e;
            e.a = p.hd;
            e.b = p.hk;
            e.kind = event_kind::trigger_exit;
            events.push_back(e);
        } else if (i == books.watch_touching.size() ||
                   books.watch_now[j].key < books.watch_touching[i].key) {
            const watch_pair& p = books.watch_now[j++];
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
    std::swap(books.watch_touching, books.watch_now);
    books.watch_now.clear();
}

void world_state::watch_unreached(float dt) {
    if (!books.sheds_unreached) return;
    // The watched bodies, each with the box it sweeps in this step.
    books.watched.clear();
    std::uint32_t watched_layers = 0;
    for (rigidbody* rb : bodies) {
        if (!rb) continue;
        b2Body* b = rb->body_;
        if (!b || rb->kind_ != body_type::kinematic || !rb->simulated_ || rb->marks_.parked ||
            !b->IsEnabled() || (!rb->marks_.away_unreached && !b->GetFixtureList())) {
            unwatch(*rb);
            continue;
        }
        b2AABB local;
        if (rb->marks_.away_unreached) {
            local.lowerBound = to_b2(rb->marks_.shed_low);
            local.upperBound = to_b2(rb->marks_.shed_high);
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
        rb->marks_.watch_low = from_b2(box.lowerBound);
        rb->marks_.watch_high = from_b2(box.upperBound);
        if (rb->marks_.watch_proxy < 0)
            rb->marks_.watch_proxy = books.watch.CreateProxy(box, rb);
        else
            books.watch.MoveProxy(rb->marks_.watch_proxy, box, move);
        std::uint32_t layers = 0, solid = 0;
        bool sensor = false;
        for (const collider* c : rb->colliders_) {
            layers |= bit(c->layer());
            if (c->is_trigger_)
                sensor = true;
            else
                solid |= bit(c->layer());
        }
        rb->marks_.watch_layers = layers;
        rb->marks_.watch_solid_layers = solid;
        rb->marks_.watch_sensor = sensor;
        watched_layers |= layers;
        books.watched.push_back(rb);
    }

    // Every dynamic body that meets a watched layer reaches into the watch.
    books.watch_back.clear();
    books.watch_now.clear();
    reach_finder find;
    find.st = this;
    const float gravity = world.GetGravity().Length();
    for (rigidbody* rb : bodies) {
        if (!watched_layers) break;
        if (!rb || !rb->body_ || rb->kind_ != body_type::dynamic || rb->marks_.shed ||
            rb->marks_.parked)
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
                         (rb->marks_.field_pull_step == step_count ? rb->marks_.field_pull : 0.0f);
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
        books.watch.Query(&find, query);
    }
    for (rigidbody* rb : books.watch_back) restore_unreached(*rb);
    tell_watch_pairs(false);

    // Those that no solid dynamic body reached lately and that have no contact put their
    // shapes away (0: never reached).
    for (rigidbody* rb : books.watched)
        if (!rb->marks_.away_unreached && !rb->body_->GetContactList() &&
            (rb->marks_.reached_at == 0 || step_count - rb->marks_.reached_at > keep_steps))
            shed_unreached(*rb);
}

}  // namespace engine::physics_detail
