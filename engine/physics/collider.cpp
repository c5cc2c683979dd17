/*
 * Joins a collider to the physics world as Box2D fixtures, on the nearest usable body at or above
 * its object or, with none, on a static body of its own. attach() and detach() are the two ends of
 * that stay, and a new offset, trigger flag or body passes through both, while layer, friction and
 * bounciness are changed on the fixtures in place. In between, the fixtures may be away as copies
 * while the collider still counts as attached, so geometry queries bring them back before they
 * read any.
 */
#include "engine/physics/collider.hpp"

#include <algorithm>
#include <limits>

#include "engine/core/object.hpp"
#include "engine/core/scene.hpp"
#include "engine/log/log.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/shape_builder.hpp"
#include "engine/physics/world_state.hpp"

namespace engine {

using physics_detail::from_b2;
using physics_detail::to_b2;
using physics_detail::world_state;

namespace {
// Serials start at 1, and the constructor steps over 0 when the counter wraps, so no collider is
// given 0.
std::uint32_t next_serial = 1;

// Compares within 1e-5 per element, so rounding in the matrix products does not count as a move; a
// NaN element never matches.
bool same(const affine& x, const affine& y) {
    constexpr float e = 1e-5f;
    return std::fabs(x.a - y.a) < e && std::fabs(x.b - y.b) < e && std::fabs(x.c - y.c) < e &&
           std::fabs(x.d - y.d) < e && std::fabs(x.tx - y.tx) < e && std::fabs(x.ty - y.ty) < e;
}

// A static collider's own body sits at its object's pose; the shape keeps the rest.
affine static_relative(const affine& world) {
    return physics_detail::frame_of(physics_detail::pose_from(world)).inverse() * world;
}
}  // namespace

collider::collider() : serial_(next_serial++) {
    if (next_serial == 0) next_serial = 1;
}

collider::~collider() { detach(); }

int collider::layer() const { return owner().layer(); }

bool collider::owner_gone() const { return owner().destroyed() || !owner().active_in_hierarchy(); }

void collider::on_enable() { attach(); }
void collider::on_disable() { detach(); }
void collider::on_destroy() { detach(); }
void collider::on_layer_changed() { update_filter(); }

// Skips bodies that are destroyed, disabled or being released, so while a body lets go its
// colliders find the next one above, or null.
rigidbody* collider::nearest_body() const {
    for (const object* o = &owner(); o; o = o->parent())
        for (auto& c : o->components())
            if (auto* rb = dynamic_cast<rigidbody*>(c.get()))
                if (!rb->destroyed() && rb->enabled() && !rb->releasing_) return rb;
    return nullptr;
}

affine collider::relative_to(const rigidbody* rb) const {
    affine mine = owner().world_matrix();
    if (!rb) return static_relative(mine);
    affine body = physics_detail::frame_of(physics_detail::pose_from(rb->owner().world_matrix()));
    return body.inverse() * mine;
}

void collider::attach() {
    if (attached_ || !live()) return;
    physics_world* w = owner_scene().system<physics_world>();
    if (!w) {
        if (!warned_) log::warning("no physics_world in the scene; the collider stays out", this);
        warned_ = true;
        return;
    }
    world_state& st = world_state::of(*w);
    rigidbody* rb = nearest_body();
    b2Body* body = nullptr;
    if (rb) {
        // A body that cannot be made, or that is in another world, leaves the collider unattached;
        // a later attach() tries again.
        if (!rb->ensure_body() || rb->world_ != w) return;
        st.unpark(*rb);  // a new shape takes part at once
        body = rb->body_;
        relative_ = relative_to(rb);
    } else {
        affine mine = owner().world_matrix();
        physics_detail::body_pose p = physics_detail::pose_from(mine);
        b2BodyDef d;
        d.position = to_b2(p.position);
        d.angle = p.angle * deg_to_rad;
        own_body_ = st.world.CreateBody(&d);
        body = own_body_;
        relative_ = static_relative(mine);
        st.add_static(*this);
    }
    // relative_ must be set by now, because make_fixtures() places the shapes with it.
    world_ = w;
    make_fixtures(body);
    attached_ = true;
    body_owner_ = rb;
    if (rb) {
        rb->colliders_.push_back(this);
        rb->apply_mass();
    }
}

b2FixtureDef collider::fixture_def() const {
    b2FixtureDef def;
    def.filter = physics_detail::filter_for(layer());
    def.isSensor = is_trigger_;
    // Negative and non-finite values become 0 on the fixture while the field keeps what was set: a
    // friction of -0.5 acts as 0.
    def.friction = std::max(0.0f, physics_detail::finite_or(friction_, 0));
    def.restitution = std::max(0.0f, physics_detail::finite_or(bounciness_, 0));
    def.density = 0;  // the body spreads its own mass over the shapes
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(const_cast<collider*>(this));
    return def;
}

void collider::make_fixtures(b2Body* body) {
    physics_detail::shape_builder b;
    b.to_body = relative_;
    b.body = body;
    b.out = &fixtures_;
    b.def = fixture_def();
    build(b);
    if (b.dropped > 0 && !warned_) {
        log::warning("collider shape is too small or malformed; part of it was left out", this);
        warned_ = true;
    }
}

// Each shape is copied before its fixture goes, because the fixture owns the shape. Whatever is
// not a circle is read as a polygon, so build() may add only those two kinds. A static collider
// has no body_owner_ and returns at once.
void collider::shed_fixtures() {
    if (fixtures_.empty() || !body_owner_ || !body_owner_->body_) return;
    if (!kept_) kept_ = std::make_unique<physics_detail::kept_shapes>();
    kept_->shapes.clear();
    for (b2Fixture* f : fixtures_) {
        physics_detail::kept_shapes::one k;
        k.round = f->GetType() == b2Shape::e_circle;
        if (k.round)
            k.circle = *static_cast<const b2CircleShape*>(f->GetShape());
        else
            k.polygon = *static_cast<const b2PolygonShape*>(f->GetShape());
        kept_->shapes.push_back(k);
        body_owner_->body_->DestroyFixture(f);
    }
    fixtures_.clear();
    shed_ = true;
}

// Only the shapes were kept. Layer, trigger flag, friction and bounciness are read anew from the
// collider, so a friction set while the shapes were away takes effect here. CreateFixture() copies
// the shape, so kept_ stays the collider's own.
void collider::restore_fixtures() {
    if (!shed_) return;
    shed_ = false;
    if (!body_owner_ || !body_owner_->body_ || !kept_) return;
    // The same shapes as they were built, without building them again.
    b2FixtureDef def = fixture_def();
    for (const auto& k : kept_->shapes) {
        def.shape = &k.shape();
        fixtures_.push_back(body_owner_->body_->CreateFixture(&def));
    }
}

// Goes through the world for the whole body, since shapes are put away body by body and counted in
// the world's books; restoring this collider alone would leave those out of step.
void collider::bring_shapes_back() const {
    if (shed_ && world_ && body_owner_) world_state::of(*world_).take_back(*body_owner_);
}

// Does nothing when not attached, so on_disable(), on_destroy() and the destructor may follow one
// another. If the shapes are away, fixtures_ is empty and there is nothing to destroy.
void collider::detach() {
    if (!attached_) return;
    if (world_) {
        world_state& st = world_state::of(*world_);
        if (own_body_) {
            // Has to come before DestroyBody(), which frees the body passed here together with its
            // fixtures.
            st.wake_parked_near(own_body_);  // what lay on it falls
            st.world.DestroyBody(own_body_);
            st.remove_static(*this);
        } else if (body_owner_ && body_owner_->body_) {
            st.unpark(*body_owner_);
            for (b2Fixture* f : fixtures_) body_owner_->body_->DestroyFixture(f);
            auto& list = body_owner_->colliders_;
            list.erase(std::remove(list.begin(), list.end(), this), list.end());
            if (!body_owner_->releasing_) body_owner_->apply_mass();
        }
    }
    own_body_ = nullptr;
    fixtures_.clear();
    shed_ = false;
    attached_ = false;
    body_owner_ = nullptr;
    world_ = nullptr;
}

// Makes no Box2D call, as the fixtures are already gone; with attached_ false, a later detach()
// cannot destroy them again.
void collider::forget_fixtures() {
    fixtures_.clear();
    shed_ = false;
    attached_ = false;
    body_owner_ = nullptr;
    world_ = nullptr;
}

// Afterwards the destructor's detach() returns at once and does not reach for a world that is
// gone.
void collider::world_lost() {
    forget_fixtures();
    own_body_ = nullptr;
    world_index_ = -1;
}

// Rebuilds only on a real change, since new fixtures mean new contacts. A collider reparented
// together with its body has the same relative matrix as before and keeps its fixtures.
void collider::reconsider() {
    if (!attached_) {
        attach();
        return;
    }
    if (!live()) return;
    rigidbody* rb = nearest_body();
    if (rb == body_owner_ && same(relative_to(rb), relative_)) return;
    detach();
    attach();
}

void collider::refresh() {
    detach();
    attach();
}

void collider::shape_changed() {
    // An unattached collider needs nothing, as attach() reads the fields when it joins.
    if (attached_) refresh();
}

void collider::on_parent_changed() {
    // Colliders below this object may now belong to another body as well.
    struct walker {
        static void visit(object& o) {
            for (std::size_t i = 0; i < o.components().size(); ++i)
                if (auto* c = dynamic_cast<collider*>(o.components()[i].get())) c->reconsider();
            for (int i = 0; i < o.child_count(); ++i) visit(*o.child(i));
        }
    };
    walker::visit(owner());
}

void collider::update_filter() {
    if (body_owner_ && world_) world_state::of(*world_).unpark(*body_owner_);
    b2Filter f = physics_detail::filter_for(layer());
    // With the shapes away this loop is empty; restore_fixtures() asks for the layer again.
    for (b2Fixture* fx : fixtures_) fx->SetFilterData(f);
}

void collider::set_offset(vec2 o) {
    offset_ = o;
    shape_changed();
}

void collider::set_trigger(bool on) {
    // Setting the same value must not cost the collider its fixtures and contacts.
    if (on == is_trigger_) return;
    is_trigger_ = on;
    shape_changed();
}

void collider::set_friction(float f) {
    friction_ = f;
    for (b2Fixture* fx : fixtures_)
        fx->SetFriction(std::max(0.0f, physics_detail::finite_or(f, 0)));
}

void collider::set_bounciness(float b) {
    bounciness_ = b;
    for (b2Fixture* fx : fixtures_)
        fx->SetRestitution(std::max(0.0f, physics_detail::finite_or(b, 0)));
}

bool collider::overlap_point(vec2 p) const {
    bring_shapes_back();
    for (b2Fixture* f : fixtures_)
        if (f->TestPoint(to_b2(p))) return true;
    return false;
}

vec2 collider::closest_point(vec2 p) const {
    bring_shapes_back();
    if (fixtures_.empty() || overlap_point(p)) return p;
    b2DistanceProxy point;
    b2Vec2 at = to_b2(p);
    // The proxy keeps a pointer to the point, so it must outlive the loop.
    point.Set(&at, 1, 0.0f);
    vec2 best = p;
    float best_distance = std::numeric_limits<float>::max();
    for (b2Fixture* f : fixtures_) {
        b2DistanceInput in;
        in.proxyA.Set(f->GetShape(), 0);
        in.proxyB = point;
        in.transformA = f->GetBody()->GetTransform();
        in.transformB.SetIdentity();
        in.useRadii = true;
        b2SimplexCache cache;
        cache.count = 0;
        b2DistanceOutput out;
        b2Distance(&out, &cache, &in);
        if (out.distance < best_distance) {
            best_distance = out.distance;
            best = from_b2(out.pointA);
        }
    }
    return best;
}

bounds2 collider::bounds() const {
    bring_shapes_back();
    if (fixtures_.empty()) {
        vec2 at = owner().position().xy();
        return {at, at};
    }
    // A b2AABB starts with unset corners, so the first fixture fills it; combining that one again
    // in the loop changes nothing.
    b2AABB box;
    fixtures_.front()->GetShape()->ComputeAABB(&box, fixtures_.front()->GetBody()->GetTransform(),
                                               0);
    for (b2Fixture* f : fixtures_) {
        b2AABB one;
        f->GetShape()->ComputeAABB(&one, f->GetBody()->GetTransform(), 0);
        box.Combine(one);
    }
    return {from_b2(box.lowerBound), from_b2(box.upperBound)};
}

}  // namespace engine
