// Contacts: Box2D reports them during its step, the world keeps them, and hands them out
// after the step to the listeners on both sides.

#include <algorithm>
#include <array>

#include "engine/physics/contacts.hpp"
#include "engine/physics/hinge_joint.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/world_state.hpp"

namespace engine::physics_detail {

// --- pair counts -------------------------------------------------------------------------

std::size_t pair_counts::home(std::uint64_t key) const {
    // The mask works as a remainder only because the table's size is a power of two: 256, then
    // doubled.
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & (slots_.size() - 1);
}

void pair_counts::grow() {
    std::vector<slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 256 : old.size() * 2, slot{});
    used_ = 0;
    // A key's home depends on the table's size, so each entry is placed afresh. Key 0 marks an
    // empty slot.
    for (const slot& s : old)
        if (s.key) {
            std::size_t i = home(s.key);
            while (slots_[i].key) i = (i + 1) & (slots_.size() - 1);
            slots_[i] = s;
            ++used_;
        }
}

void pair_counts::erase_at(std::size_t i) {
    // Backward shift: later members of the probe run move up so lookups never stop short.
    const std::size_t mask = slots_.size() - 1;
    // The walk ends at the first empty slot, which exists because add keeps the table at most half
    // full.
    for (std::size_t j = (i + 1) & mask; slots_[j].key; j = (j + 1) & mask) {
        std::size_t k = home(slots_[j].key);
        // An entry stays if its home lies after the hole and no later than its own place, counting
        // round the end. With the hole at 5, an entry at 7 with home 6 stays, while one with home
        // 4 moves to 5. With the hole at 254, an entry at 1 stays for homes 255, 0 and 1.
        bool stays = i <= j ? (i < k && k <= j) : (i < k || k <= j);
        if (!stays) {
            slots_[i] = slots_[j];
            i = j;
        }
    }
    slots_[i] = slot{};
    --used_;
}

int pair_counts::add(std::uint32_t a, std::uint32_t b, int delta) {
    // Ordering the two serials gives (7,3) and (3,7) the same key. The larger must not be 0, since
    // key 0 means an empty slot.
    if (a > b) std::swap(a, b);
    const std::uint64_t key = (static_cast<std::uint64_t>(a) << 32) | b;
    // This must come before the slot is looked up, because growing moves the entries. A table of
    // 256 holds 128 pairs, and the next call doubles it.
    if (slots_.empty() || (used_ + 1) * 2 > slots_.size()) grow();
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = home(key);
    while (slots_[i].key && slots_[i].key != key) i = (i + 1) & mask;
    if (!slots_[i].key) {
        // Taking away from a pair that is not held reports 0 and stores nothing, so counts in the
        // table stay above zero.
        if (delta <= 0) return 0;
        slots_[i] = {key, delta};
        ++used_;
        return delta;
    }
    slots_[i].count += delta;
    int now = slots_[i].count;
    if (now <= 0) {
        erase_at(i);
        return 0;
    }
    return now;
}

// --- contacts ----------------------------------------------------------------------------

void world_state::BeginContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    collider* a = collider_of(fa);
    collider* b = collider_of(fb);
    if (!a || !b || a == b) return;
    // A parked body's contact beginning again: its pair never stopped counting.
    for (std::size_t i = 0; i < books.returning_contacts.size(); ++i) {
        const parked_contact& r = books.returning_contacts[i];
        if ((r.a == a->serial_ && r.b == b->serial_) || (r.a == b->serial_ && r.b == a->serial_)) {
            // The order of this list does not matter, so the last entry fills the gap. Each entry
            // answers for one contact, and leaving it would swallow a later, real beginning.
            books.returning_contacts[i] = books.returning_contacts.back();
            books.returning_contacts.pop_back();
            return;
        }
    }
    // A collider may have several fixtures, each with its own contact. Three pieces landing on the
    // ground count 1, 2, 3, and only the first makes an event.
    if (pairs.add(a->serial_, b->serial_, 1) != 1) return;
    contact_event e;
    // Handles, not pointers, because either collider may be gone by the time the event is told.
    e.a = handle<collider>(a);
    e.b = handle<collider>(b);
    if (fa->IsSensor() || fb->IsSensor()) {
        e.kind = event_kind::trigger_enter;
    } else {
        e.kind = event_kind::collision_enter;
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        int n = std::clamp(contact->GetManifold()->pointCount, 0, 2);
        e.point_count = static_cast<std::uint8_t>(n);
        e.normal = from_b2(wm.normal);
        vec2 mid;
        for (int i = 0; i < n; ++i) {
            e.points[i] = from_b2(wm.points[i]);
            mid += e.points[i];
        }
        if (n > 0) mid = mid / static_cast<float>(n);
        b2Vec2 m = to_b2(mid);
        // A's velocity less B's at the middle of the contact points, spin included. It has to be
        // read now: by the time listeners hear of it, the step has already resolved the impact.
        e.relative_velocity = from_b2(fa->GetBody()->GetLinearVelocityFromWorldPoint(m) -
                                      fb->GetBody()->GetLinearVelocityFromWorldPoint(m));
    }
    events.push_back(e);
}

void world_state::EndContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    collider* a = collider_of(fa);
    collider* b = collider_of(fb);
    if (!a || !b || a == b) return;
    // The contact ends only because the body is being parked. The pair keeps its count and no exit
    // is told; the record holds what is needed to recognise the contact later.
    if (books.parking && (fa->GetBody() == books.parking || fb->GetBody() == books.parking)) {
        const rigidbody* side = rigidbody_of(const_cast<b2Body*>(books.parking));
        books.parked_contacts.push_back({a->serial_, b->serial_, handle<collider>(a),
                                         handle<collider>(b), fa->IsSensor() || fb->IsSensor(),
                                         side});
        return;
    }
    // The exit is told when the last of the pair's contacts ends, not at the first.
    if (pairs.add(a->serial_, b->serial_, -1) != 0) return;
    contact_event e;
    e.a = handle<collider>(a);
    e.b = handle<collider>(b);
    e.kind =
        fa->IsSensor() || fb->IsSensor() ? event_kind::trigger_exit : event_kind::collision_exit;
    events.push_back(e);
}

bool world_state::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    if ((a->IsSensor() || b->IsSensor()) && watch_finds(a->GetBody(), b->GetBody())) return false;
    // categoryBits holds a layer's number here, not Box2D's usual bit mask.
    return physics_layers::collides(a->GetFilterData().categoryBits,
                                    b->GetFilterData().categoryBits);
}

void world_state::SayGoodbye(b2Joint* joint) {
    // The user data is cast unchecked, so a joint's pointer must be null or a hinge_joint.
    if (auto* h = reinterpret_cast<hinge_joint*>(joint->GetUserData().pointer)) h->joint_lost();
}

namespace {

bool entering(event_kind k) {
    return k == event_kind::trigger_enter || k == event_kind::collision_enter;
}

// Whether the event may still be told: both colliders exist, and for an entering contact
// both are still enabled in the world.
bool still_valid(const contact_event& e) {
    collider* a = e.a.get();
    collider* b = e.b.get();
    if (!a || !b || a->destroyed() || b->destroyed()) return false;
    // Exits are still told for disabled colliders, so a listener that heard the entering can hear
    // the end of it.
    if (entering(e.kind) && (!a->active_and_enabled() || !b->active_and_enabled())) return false;
    return true;
}

}  // namespace

namespace {
// How many worlds are telling contacts on this thread (one, unless a listener steps another
// scene).
thread_local int worlds_telling = 0;
}  // namespace

void world_state::deliver() {
    // A listener may bring us back here. The outer loop reads events.size() afresh each time, so
    // it reaches whatever was added meanwhile.
    if (delivering) return;
    delivering = true;
    ++worlds_telling;
    // Listeners may destroy, disable and create things; new exits land at the end and are
    // told in the same pass.
    for (std::size_t i = 0; i < events.size(); ++i) {
        // A copy, because a listener can cause a push_back that moves the events in memory.
        contact_event e = events[i];
        if (!still_valid(e)) continue;
        deliver_side(e, true);
        if (still_valid(e)) deliver_side(e, false);
    }
    events.clear();
    --worlds_telling;
    delivering = false;
}

void world_state::deliver_side(const contact_event& e, bool a_side) {
    collider* self = (a_side ? e.a : e.b).get();
    collider* other = (a_side ? e.b : e.a).get();
    // The collider's own object is told first, then the body's if it is another one. Handles are
    // used because the first object's listeners may destroy the second.
    handle<object> targets[2] = {handle<object>(&self->owner()), {}};
    if (rigidbody* rb = self->attached_body(); rb && &rb->owner() != &self->owner())
        targets[1] = handle<object>(&rb->owner());

    for (auto& target : targets) {
        object* o = target.get();
        if (!o || o->destroyed()) continue;
        // Gather first: a listener may add or remove components while being told.
        constexpr std::size_t inline_count = 8;
        std::array<std::pair<handle<component>, contact_listener*>, inline_count> found;
        std::size_t n = 0;
        listener_spill.clear();
        for (auto& comp : o->components()) {
            if (comp->destroyed() || !comp->active_and_enabled()) continue;
            auto* l = dynamic_cast<contact_listener*>(comp.get());
            if (!l) continue;
            if (n < inline_count)
                found[n++] = {handle<component>(comp.get()), l};
            else
                listener_spill.emplace_back(handle<component>(comp.get()), l);
        }
        auto tell = [&](const handle<component>& h, contact_listener* l) {
            component* c = h.get();
            // Checked before each call, since an earlier listener may have destroyed or disabled
            // this component or either collider. The raw listener pointer is good only while its
            // component's handle still resolves.
            if (!c || c->destroyed() || !c->active_and_enabled() || !still_valid(e)) return;
            self = (a_side ? e.a : e.b).get();
            other = (a_side ? e.b : e.a).get();
            switch (e.kind) {
                case event_kind::trigger_enter:
                    l->on_trigger_enter(*other);
                    break;
                case event_kind::trigger_exit:
                    l->on_trigger_exit(*other);
                    break;
                case event_kind::collision_exit:
                    l->on_collision_exit(*other);
                    break;
                case event_kind::collision_enter: {
                    collision c2;
                    c2.self = self;
                    c2.other = other;
                    c2.other_body = other->attached_body();
                    c2.point_count = e.point_count;
                    for (int i = 0; i < e.point_count; ++i) {
                        c2.points[i] = e.points[i];
                        c2.point += e.points[i];
                    }
                    if (e.point_count > 0) c2.point = c2.point / static_cast<float>(e.point_count);
                    // Box2D's normal runs from A to B, so turning it for A makes it point from the
                    // other collider towards self on both sides. The velocity is likewise self's
                    // relative to the other. If A falls at (0,-5) on a still B, A gets normal
                    // (0,1) and velocity (0,-5), while B gets (0,-1) and (0,5).
                    c2.normal = a_side ? -e.normal : e.normal;
                    c2.relative_velocity = a_side ? e.relative_velocity : -e.relative_velocity;
                    l->on_collision_enter(c2);
                    break;
                }
            }
        };
        for (std::size_t i = 0; i < n; ++i) tell(found[i].first, found[i].second);
        if (!listener_spill.empty()) {
            auto spill = listener_spill;  // rare: more than eight listeners on one object
            for (auto& [h, l] : spill) tell(h, l);
        }
        if (!still_valid(e)) return;
    }
}

}  // namespace engine::physics_detail

namespace engine {
// The count is per thread, so this answers for the calling thread and covers whichever world is
// telling there.
bool physics_world::telling_contacts() { return physics_detail::worlds_telling > 0; }
}  // namespace engine
