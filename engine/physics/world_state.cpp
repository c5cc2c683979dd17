/*
 * Owns the Box2D world of a scene and carries poses both ways around each step. Before Box2D runs,
 * poses set by game code are pushed into bodies and effectors add their forces; afterwards limits,
 * sleep and parking are dealt with, and the results go back to the objects. Simulated bodies lead
 * their objects, while kinematic and static ones follow theirs. The list of bodies is shared by
 * nearly all of it: removal leaves null holes until the next step tidies them, so loops over it
 * test for null. The order of calls inside a step matters.
 */
#include "engine/physics/world_state.hpp"

#include <algorithm>
#include <array>

#include "engine/physics/contacts.hpp"
#include "engine/physics/hinge_joint.hpp"
#include "engine/physics/layer_matrix.hpp"
#include "engine/physics/point_effector.hpp"
#include "engine/physics/rigidbody.hpp"

namespace engine::physics_detail {

// --- the world ---------------------------------------------------------------------------

world_state::world_state(physics_world& o, scene& s)
    : owner(o), home(s), world(b2Vec2(0.0f, -9.81f)) {
    world.SetContactListener(this);
    world.SetContactFilter(this);
    world.SetDestructionListener(this);
    b2BodyDef d;
    // A default definition gives a static body, here without shapes. Parking compares against this
    // pointer, so a group joined to the ground can still be parked.
    ground = world.CreateBody(&d);
    events.reserve(256);
    listener_spill.reserve(16);
    // Taking the current version here means the first step refilters only if the layers changed
    // after construction.
    matrix_seen = physics_layers::version();
}

world_state::~world_state() {
    world.SetContactListener(nullptr);
    world.SetContactFilter(nullptr);
    world.SetDestructionListener(nullptr);
}

// Cuts the owners loose without destroying anything in Box2D. Listeners go first so that nothing
// is reported into state being emptied. Built joints are found through Box2D's own list, unbuilt
// ones only through waiting_joints, so both are walked.
void world_state::release_all() {
    world.SetContactListener(nullptr);
    world.SetDestructionListener(nullptr);
    for (b2Joint* j = world.GetJointList(); j; j = j->GetNext())
        if (auto* h = reinterpret_cast<hinge_joint*>(j->GetUserData().pointer)) h->world_lost();
    for (hinge_joint* h : waiting_joints) h->world_lost();
    waiting_joints.clear();
    for (rigidbody* rb : bodies)
        if (rb) {
            for (collider* c : rb->colliders_) c->world_lost();
            rb->world_lost();
        }
    bodies.clear();
    for (collider* c : statics) c->world_lost();
    statics.clear();
    for (point_effector* e : effectors) {
        e->world_ = nullptr;
        e->world_index_ = -1;
    }
    effectors.clear();
    events.clear();
    books.parked_contacts.clear();
    books.returning_contacts.clear();
}

void world_state::add_body(rigidbody& rb) {
    // The index lets remove_body find the slot without a search. It holds until tidy sorts the
    // list and renumbers it.
    rb.world_index_ = static_cast<int>(bodies.size());
    bodies.push_back(&rb);
    bodies_dirty = true;
}

// Empties the slot instead of erasing it, so the other indexes stay right and a loop running over
// the list is not upset. The slot is compared with the body first, and a second call finds index
// -1 and clears nothing.
void world_state::remove_body(rigidbody& rb) {
    if (rb.world_index_ >= 0 && static_cast<std::size_t>(rb.world_index_) < bodies.size() &&
        bodies[static_cast<std::size_t>(rb.world_index_)] == &rb)
        bodies[static_cast<std::size_t>(rb.world_index_)] = nullptr;
    rb.world_index_ = -1;
    bodies_dirty = true;
}

// Removes in constant time by moving the last item into the gap, so order is not kept. Taking
// index 1 out of four items moves item 3 to index 1. An item that is not in the list is left
// alone.
template <class T>
void world_state::swap_remove(std::vector<T*>& list, T& item) {
    auto i = static_cast<std::size_t>(item.world_index_);
    if (item.world_index_ < 0 || i >= list.size() || list[i] != &item) return;
    list[i] = list.back();
    list[i]->world_index_ = static_cast<int>(i);
    list.pop_back();
    // Has to come after the moved item is renumbered: when the item removed is the last one, both
    // are the same object and -1 must win.
    item.world_index_ = -1;
}

void world_state::add_static(collider& c) {
    c.world_index_ = static_cast<int>(statics.size());
    statics.push_back(&c);
}
void world_state::remove_static(collider& c) { swap_remove(statics, c); }

void world_state::add_effector(point_effector& e) {
    // An index of zero or more means already listed, so adding twice does nothing.
    if (e.world_index_ >= 0) return;
    e.world_index_ = static_cast<int>(effectors.size());
    effectors.push_back(&e);
}
void world_state::remove_effector(point_effector& e) { swap_remove(effectors, e); }

void world_state::wait_for(hinge_joint& j) {
    // The flag mirrors membership of waiting_joints and keeps a joint from being listed twice.
    if (j.pending_) return;
    j.pending_ = true;
    waiting_joints.push_back(&j);
}

void world_state::stop_waiting(hinge_joint& j) {
    if (!j.pending_) return;
    j.pending_ = false;
    waiting_joints.erase(std::remove(waiting_joints.begin(), waiting_joints.end(), &j),
                         waiting_joints.end());
}

// --- one step ----------------------------------------------------------------------------

void world_state::step(float dt) {
    // Written as a negation so that a NaN is turned away along with zero and negative times.
    if (!(dt > 0)) return;
    // Goes up before anything else because effectors stamp their pulls with it and park_sleepers
    // compares it with watch_touched_at to see a touch in this same step.
    ++step_count;
    if (matrix_seen != physics_layers::version()) refilter_all();
    build_waiting_joints();
    tidy();
    follow_objects(dt);
    take_back_near();
    apply_effectors();
    // Comes after refiltering, following and effectors, which can all set a parked body awake, and
    // before the Box2D step, so that the body is enabled in time to take part in it.
    unpark_woken();
    watch_unreached(dt);
    world.Step(dt, velocity_iterations, position_iterations);
    // The step has just had its chance to find the contacts of unparked bodies again; those still
    // missing now get their exit events.
    end_returning();
    limit_dead_fall();
    if (hold_limits_on) {
        // Turns bodies and changes their speeds, so settle must judge stillness after it. Parking
        // then follows, and a group put to sleep here can be parked in the same step.
        hold_limits();
        settle(dt);
    }
    park_sleepers();
    shed_clear_falls();
    // Waits until hold_limits has made its last changes to poses, so objects receive the corrected
    // ones. Events are delivered only after that.
    write_back();
#ifndef NDEBUG
    books.check(bodies);
#endif
    deliver();
}

void world_state::limit_dead_fall() {
    // Zero or less switches the cap off. With a cap of 20, a velocity of (3, -35) becomes (3,
    // -20), while (3, 35) is left as it is.
    if (dead_fall_speed <= 0) return;
    // Only the fall: what throws the dead sideways or up (a blast, the castle's fall) keeps
    // its speed.
    for (rigidbody* rb : bodies) {
        if (!rb || !rb->marks_.parks_when_asleep || !rb->body_) continue;
        b2Body* b = rb->body_;
        b2Vec2 v = b->GetLinearVelocity();
        if (v.y < -dead_fall_speed && b->IsAwake()) b->SetLinearVelocity({v.x, -dead_fall_speed});
    }
}

void world_state::tidy() {
    if (!bodies_dirty) return;
    bodies.erase(std::remove(bodies.begin(), bodies.end(), nullptr), bodies.end());
    // Parents before children: a body nested in another is written after it moved.
    std::vector<std::pair<int, rigidbody*>> order;
    order.reserve(bodies.size());
    for (rigidbody* rb : bodies) {
        int depth = 0;
        for (const object* o = rb->owner().parent(); o; o = o->parent()) ++depth;
        order.emplace_back(depth, rb);
    }
    // Sorts by number of ancestors, with a root at 0. The sort is stable, so bodies of equal depth
    // keep their order from step to step.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < order.size(); ++i) {
        bodies[i] = order[i].second;
        // Without new indexes remove_body would look in the wrong slot and leave a dangling
        // pointer behind.
        bodies[i]->world_index_ = static_cast<int>(i);
    }
    bodies_dirty = false;
}

void world_state::refilter_all() {
    matrix_seen = physics_layers::version();
    for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
        // Makes Box2D filter existing contacts again and look for new pairs. Parked bodies have no
        // shapes in the broad phase, so they are woken instead and unpark_woken brings them back
        // later in the step.
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
        // A parked body may meet more than the ground now.
        if (rigidbody* rb = b->IsEnabled() ? nullptr : rigidbody_of(b); rb && rb->marks_.parked)
            b->SetAwake(true);
    }
}

void world_state::build_waiting_joints() {
    for (std::size_t i = 0; i < waiting_joints.size();) {
        hinge_joint* j = waiting_joints[i];
        auto result = j->try_build();
        if (result == hinge_joint::build_result::wait) {
            ++i;
            continue;
        }
        if (result == hinge_joint::build_result::never) j->world_ = nullptr;
        j->pending_ = false;
        // The last joint takes this place and the index does not advance, so that joint is tried
        // next.
        waiting_joints[i] = waiting_joints.back();
        waiting_joints.pop_back();
    }
}

namespace {

bool moved(const b2Body* b, const body_pose& p) {
    vec2 d = p.position - from_b2(b->GetPosition());
    // The limits are a millionth of a unit in position, squared here, and a hundred-thousandth of
    // a degree. Rounding below them does not count as a move, which would wake neighbours for
    // nothing.
    return d.length_squared() > 1e-12f ||
           std::fabs(delta_angle(b->GetAngle() * rad_to_deg, p.angle)) > 1e-5f;
}

void place(b2Body* b, const body_pose& p) {
    // Keep the angle continuous with what the body had, so joint angles do not jump.
    float a = b->GetAngle() * rad_to_deg;
    // A body at 370 degrees given a pose of 20 goes to 380, not back to 20.
    b->SetTransform(to_b2(p.position), (a + delta_angle(a, p.angle)) * deg_to_rad);
}

void wake_touching(b2Body* b) {
    // Moving a body with SetTransform does not wake its neighbours. The contact list still holds
    // the pairs of the last step, so this works after the body has been placed; it includes pairs
    // whose boxes merely overlap.
    for (b2ContactEdge* e = b->GetContactList(); e; e = e->next) e->other->SetAwake(true);
}

}  // namespace

// The world pose of a followed object, computed again only when something in its chain of
// parents was placed since the last time.
template <class Pose>
body_pose world_state::followed_pose(const object& o, Pose& last, std::uint64_t& stamp) {
    std::uint64_t now = o.placement_stamp_in_chain();
    if (now != stamp) {
        body_pose p = pose_from(cache.world_of(o));
        last.position = p.position;
        last.angle = p.angle;
        stamp = now;
    }
    return {last.position, last.angle};
}

// Carries object poses into Box2D. A simulated body is touched only if its object was placed by
// someone else, a kinematic one is given the speed that takes it there, and the rest are set in
// place.
void world_state::follow_objects(float dt) {
    cache.clear();
    for (rigidbody* rb : bodies) {
        if (!rb || !rb->body_) continue;
        b2Body* b = rb->body_;
        object& o = rb->owner();
        if (rb->simulating()) {
            if (o.local_position().xy() == rb->written_position_ &&
                o.local_rotation() == rb->written_rotation_ && o.parent() == rb->written_parent_)
                continue;
            // Game code placed the object: the body jumps there.
            body_pose p = pose_from(cache.world_of(o));
            place(b, p);
            b->SetAwake(true);
            // Both poses are set alike so that drawing does not slide across the jump. The angle
            // is read back from the body because place may have added whole turns to it.
            rb->current_ = rb->previous_ = {p.position, b->GetAngle() * rad_to_deg};
            // Two mirrorings cancel: the body counts as mirrored when just one of parent and own x
            // scale is.
            rb->mirrored_ = cache.get(o.parent()).mirrored != (o.local_scale().x < 0);
            rb->remember_placement();
            rb->refit_if_mirror_turned();
            continue;
        }
        body_pose p = followed_pose(o, rb->followed_, rb->followed_stamp_);
        if (rb->kind_ == body_type::kinematic && rb->simulated_) {
            vec2 move = p.position - from_b2(b->GetPosition());
            float turn = delta_angle(b->GetAngle() * rad_to_deg, p.angle);
            // Beyond what Box2D lets a body travel in one step it would lag behind: jump.
            if (move.length_squared() > b2_maxTranslationSquared ||
                std::fabs(turn) * deg_to_rad > b2_maxRotation) {
                place(b, p);
                // A speed left from the step before would carry the body past the place it was
                // just put.
                b->SetLinearVelocity(b2Vec2_zero);
                b->SetAngularVelocity(0);
            } else {
                // The speed covers the move in exactly one step: 0.1 units at a dt of 0.02 gives 5
                // per second. An object that stopped gives zero, which stops the body.
                b->SetLinearVelocity(to_b2(move / dt));
                b->SetAngularVelocity(turn * deg_to_rad / dt);
            }
        } else if (moved(b, p)) {
            // Parked bodies have no contacts, so wake_touching cannot reach them. They are looked
            // for by box at the old place, where support may have gone, and again at the new one.
            if (rb->kind_ == body_type::static_body) wake_parked_near(b);  // where it was
            place(b, p);
            if (rb->kind_ == body_type::static_body) {
                wake_touching(b);
                wake_parked_near(b);
            }
        }
    }
    for (collider* c : statics) {
        body_pose p = followed_pose(c->owner(), c->followed_, c->followed_stamp_);
        if (moved(c->own_body_, p)) {
            wake_parked_near(c->own_body_);  // where it was
            place(c->own_body_, p);
            wake_touching(c->own_body_);
            wake_parked_near(c->own_body_);
        }
    }
}

namespace {

// Pushes the bodies found inside one trigger shape of an effector. Box2D reports shapes by box
// only, so push makes the exact test itself.
struct field_query final : b2QueryCallback {
    b2Fixture* area = nullptr;
    const b2Transform* area_xf = nullptr;
    std::uint32_t mask = 0;
    std::uint32_t stamp = 0;
    std::uint32_t step = 0;
    vec2 center;
    float strength = 0, scale = 1;
    falloff mode = falloff::constant;

    bool ReportFixture(b2Fixture* f) override {
        push(f);
        return true;
    }

    void push(b2Fixture* f) {
        if (f->IsSensor()) return;
        push(f->GetBody(), collider_of(f), *f->GetShape());
    }

    // A solid shape of a body, in the world or kept away while it falls clear.
    void push(b2Body* b, collider* c, const b2Shape& shape) {
        if (b == area->GetBody() || b->GetType() != b2_dynamicBody) return;
        rigidbody* rb = rigidbody_of(b);
        // The mask has one bit for each layer; the & 31 keeps the shift within its 32 bits.
        if (!c || !rb || !((mask >> (c->layer() & 31)) & 1u)) return;
        if (!b2TestOverlap(area->GetShape(), 0, &shape, 0, *area_xf, b->GetTransform())) return;
        // Claims the body's single push from this effector. It must follow the overlap test, or a
        // shape that misses would use up the push of another that hits.
        if (!world_state::first_push(*rb, stamp)) return;
        vec2 d = from_b2(b->GetWorldCenter()) - center;
        float distance = d.length();
        // At the very centre there is no direction to push in.
        if (distance < 1e-6f) return;
        // The floor keeps the division finite near the centre. With strength 10, distance 4 and
        // scale 0.5, r is 2, giving 5 for inverse_linear and 2.5 for the squared falloff.
        float r = std::max(distance * scale, 1e-3f);
        float magnitude = mode == falloff::constant         ? strength
                          : mode == falloff::inverse_linear ? strength / r
                                                            : strength / (r * r);
        // Positive strength pushes away from the centre and negative pulls towards it. The last
        // argument wakes a sleeping body.
        b->ApplyForceToCenter(to_b2(d / distance * magnitude), true);
        world_state::note_pull(*rb, std::fabs(magnitude) / b->GetMass(), step);
    }
};

}  // namespace

void world_state::note_pull(rigidbody& rb, float by, std::uint32_t step) { rb.pull(by, step); }

bool world_state::first_push(rigidbody& rb, std::uint32_t stamp) {
    if (rb.marks_.effect_stamp == stamp) return false;
    rb.marks_.effect_stamp = stamp;
    return true;
}

void world_state::apply_effectors() {
    field_query q;
    for (point_effector* e : effectors) {
        if (!e->active_and_enabled()) continue;
        object& o = e->owner();
        q.center = o.position().xy();
        q.mask = e->layer_mask();
        q.strength = e->strength_;
        q.scale = e->distance_scale_;
        q.mode = e->falloff_;
        q.step = step_count;
        // One stamp serves all trigger shapes of an effector, so a body lying in several of them
        // is pushed once. Zero is skipped when the counter wraps.
        q.stamp = ++effect_stamp;
        if (q.stamp == 0) q.stamp = ++effect_stamp;
        for (auto& comp : o.components()) {
            auto* c = dynamic_cast<collider*>(comp.get());
            if (!c || !c->is_trigger_ || !c->live()) continue;
            for (b2Fixture* f : c->fixtures_) {
                b2Body* b = f->GetBody();
                if (!b->IsEnabled()) continue;
                q.area = f;
                q.area_xf = &b->GetTransform();
                b2AABB box;
                f->GetShape()->ComputeAABB(&box, b->GetTransform(), 0);
                world.QueryAABB(&q, box);
                // Parked bodies and the falling dead with their shapes away are out of the
                // pair search but not out of reach; the push wakes the parked.
                for (rigidbody* rb : bodies)
                    if (rb && rb->marks_.parked && rb->body_)
                        for (b2Fixture* pf = rb->body_->GetFixtureList(); pf; pf = pf->GetNext())
                            q.push(pf);
                if (books.shed_count == 0) continue;
                for (rigidbody* rb : bodies) {
                    if (!rb || !rb->marks_.shed || rb->marks_.away_unreached || !rb->body_)
                        continue;
                    b2AABB local;
                    // The box around the shapes put away is kept in body space; placing it by the
                    // body's transform gives a cheap test before each shape is tried.
                    local.lowerBound = to_b2(rb->marks_.shed_low);
                    local.upperBound = to_b2(rb->marks_.shed_high);
                    if (!b2TestOverlap(placed_box(rb->body_->GetTransform(), local), box)) continue;
                    // These shapes are not fixtures at present, so body, collider and shape are
                    // handed over separately. Triggers are left out, as sensors are for fixtures.
                    for (collider* kc : rb->colliders_)
                        if (!kc->is_trigger_ && kc->kept_)
                            for (const auto& k : kc->kept_->shapes)
                                q.push(rb->body_, kc, k.shape());
                }
            }
        }
    }
}

void world_state::write_back() {
    cache.clear();
    for (rigidbody* rb : bodies) {
        if (!rb || !rb->body_ || !rb->simulating()) continue;
        b2Body* b = rb->body_;
        rb->velocity_ = from_b2(b->GetLinearVelocity());
        rb->angular_velocity_ = b->GetAngularVelocity() * rad_to_deg;
        vec2 p = from_b2(b->GetPosition());
        float a = b->GetAngle() * rad_to_deg;
        // Done before the early exit, so a body that has come to rest ends with both poses equal
        // and is drawn still.
        rb->previous_ = rb->current_;
        if (p == rb->current_.position && a == rb->current_.angle) continue;  // asleep or still
        rb->current_ = {p, a};
        object& o = rb->owner();
        // Parents come earlier in the list, so this already reflects where a parent body was
        // written in this step.
        const parent_cache::entry& parent = cache.get(o.parent());
        vec2 local = parent.inverse.point(p);
        float r = a * deg_to_rad;
        vec2 x_axis = parent.inverse.direction({std::cos(r), std::sin(r)});
        // With an x scale of -1 and no parent, a body at 180 degrees has the axis (-1, 0); flipped
        // it is (1, 0), and the object's rotation is 0.
        if (o.local_scale().x < 0) x_axis = -x_axis;
        float old = o.local_rotation();
        // Stays near the old value instead of wrapping: from 350 with an axis at 5 degrees it
        // becomes 365.
        float turned = old + delta_angle(old, angle_of(x_axis));
        o.set_local_position(vec3{local, o.local_position().z});
        o.set_local_rotation(turned);
        rb->mirrored_ = parent.mirrored != (o.local_scale().x < 0);
        // Otherwise follow_objects would take this write for a placement by game code and jump the
        // body on the next step.
        rb->remember_placement();
        // The cached transform is out of date now, and children written later must not use it.
        cache.forget(&o);
    }
}

// Sets only the draw pose; the object's placement and the body stay as they are. Alpha 0 shows the
// previous step and 1 the current one. Angles are not wrapped, so 350 to 370 turns forwards
// through 360.
void world_state::interpolate(float alpha) {
    for (rigidbody* rb : bodies) {
        if (!rb || !rb->body_ || !rb->simulating()) continue;
        auto& dp = rb->owner().draw_pose();
        dp.set = true;
        dp.position = lerp(rb->previous_.position, rb->current_.position, alpha);
        // Drawing scales by the overall scale after rotating: a negative x scale turns the
        // x axis round, which the body's angle already counts.
        dp.rotation =
            lerp(rb->previous_.angle, rb->current_.angle, alpha) - (rb->mirrored_ ? 180.0f : 0.0f);
    }
}

}  // namespace engine::physics_detail
