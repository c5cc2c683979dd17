/*
 * Ties a scene object's body component to a Box2D body that exists only while the component may be
 * in a world. The component's fields hold the settings; ensure_body builds the body from them and
 * release_body takes it apart, while setters store the value and pass it on if there is a body.
 * Poses pass from object to body through sync_from_object, which also resets the drawing history
 * and the remembered placement. Mass is computed from the attached shapes, so it is applied again
 * after changes that disturb it. Calls that need the shapes or a moving body first have the world
 * unpark it or take its shapes back.
 */
#include "engine/physics/rigidbody.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"
#include "engine/log/log.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/hinge_joint.hpp"
#include "engine/physics/world_state.hpp"

namespace engine {

using physics_detail::finite_or;
using physics_detail::from_b2;
using physics_detail::to_b2;
using physics_detail::world_state;

namespace {

b2BodyType box2d_type(body_type k) {
    switch (k) {
        case body_type::kinematic:
            return b2_kinematicBody;
        case body_type::static_body:
            return b2_staticBody;
        case body_type::dynamic:
            break;
    }
    return b2_dynamicBody;
}

}  // namespace

// A second release does nothing, because release_body returns at once when there is no body.
rigidbody::~rigidbody() { release_body(); }

void rigidbody::on_enable() { ensure_body(); }
void rigidbody::on_disable() { release_body(); }
void rigidbody::on_destroy() { release_body(); }

// Can be called repeatedly: an existing body is simply kept. It refuses while release_body runs,
// since colliders being attached elsewhere at that point could otherwise bring the body straight
// back.
bool rigidbody::ensure_body() {
    if (body_) return true;
    if (destroyed() || !enabled() || releasing_ || owner().destroyed() ||
        !owner().active_in_hierarchy())
        return false;
    physics_world* w = owner_scene().system<physics_world>();
    if (!w) {
        if (!warned_) log::warning("no physics_world in the scene; the body stays out", this);
        warned_ = true;
        return false;
    }
    world_ = w;
    world_state& st = world_state::of(*w);
    physics_detail::body_pose p = physics_detail::pose_from(owner().world_matrix());
    b2BodyDef d;
    d.type = box2d_type(kind_);
    d.position = to_b2(p.position);
    d.angle = p.angle * deg_to_rad;
    // Box2D asserts on non-finite values in a body definition, so bad field values are replaced
    // here while the fields keep what they were given.
    d.linearVelocity = to_b2({finite_or(velocity_.x, 0), finite_or(velocity_.y, 0)});
    d.angularVelocity = finite_or(angular_velocity_, 0) * deg_to_rad;
    d.linearDamping = std::max(0.0f, finite_or(linear_damping_, 0));
    d.angularDamping = std::max(0.0f, finite_or(angular_damping_, 0));
    d.fixedRotation = fixed_rotation_;
    d.bullet = bullet_;
    d.enabled = simulated_;
    d.gravityScale = finite_or(gravity_scale_, 1);
    // Leads from the Box2D body back to this component.
    d.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
    body_ = st.world.CreateBody(&d);
    // Both drawing poses start equal, so the first interpolated frame does not sweep in from the
    // origin.
    previous_ = current_ = {p.position, p.angle};
    mirrored_ = fitted_mirrored_ = owner().lossy_scale().x < 0;
    remember_placement();
    st.add_body(*this);
    // Shapes have to be attached before apply_mass, which weighs them.
    adopt_colliders(owner());
    apply_mass();
    return true;
}

// Walks the whole subtree, even past other bodies; the nearest_body test leaves their colliders
// with them.
void rigidbody::adopt_colliders(object& o) {
    for (std::size_t i = 0; i < o.components().size(); ++i)
        if (auto* c = dynamic_cast<collider*>(o.components()[i].get()))
            if (c->attached_ && c->body_owner_ != this && c->live() && c->nearest_body() == this)
                c->reconsider();
    for (int i = 0; i < o.child_count(); ++i) adopt_colliders(*o.child(i));
}

// The order matters: the world lets go of its marks while the body and its shapes still exist,
// colliders drop their fixture pointers before Box2D frees the fixtures, and only with body_ and
// world_ cleared do the colliders look for a new home.
void rigidbody::release_body() {
    if (!body_ || !world_) return;
    releasing_ = true;
    clear_draw_pose();
    world_state& st = world_state::of(*world_);
    // What it was joined to comes back with it, and its contacts end as a body's would.
    st.unpark(*this);
    st.unwatch(*this);
    if (kind_ != body_type::dynamic) st.wake_parked_near(body_);  // what lay on it falls
    // The list is moved out so that it outlives the body and can be attached again below.
    std::vector<collider*> orphans = std::move(colliders_);
    colliders_.clear();
    for (collider* c : orphans) c->forget_fixtures();
    // Box2D takes the fixtures and joints with the body; joints hear of it via SayGoodbye.
    st.world.DestroyBody(body_);
    body_ = nullptr;
    st.remove_body(*this);
    world_ = nullptr;
    // Colliders that stay in the scene belong to the next body up, or become static.
    for (collider* c : orphans)
        if (c->live()) c->attach();
    releasing_ = false;
}

// Drops the links to the world without calling Box2D or the world state. The marks are reset too,
// so that a body made later does not start out as parked or without shapes. A following
// release_body finds nothing to do.
void rigidbody::world_lost() {
    clear_draw_pose();
    marks_.parked = false;
    marks_.shed = false;
    marks_.away_unreached = false;
    marks_.watch_proxy = -1;
    body_ = nullptr;
    world_ = nullptr;
    world_index_ = -1;
    colliders_.clear();
}

void rigidbody::apply_mass() {
    if (!body_ || kind_ != body_type::dynamic) return;
    // mass_data reads the fixture list, which has to be complete by then.
    world_state::of(*world_).take_back(*this);  // weighed by its shapes
    b2MassData md = mass_data();
    body_->SetMassData(&md);
}

// Example: two unit squares centred at (0,0) and (2,0), mass 4. Area is 2, the centre (1,0), and
// the inertia about the origin 1/6 + 25/6 = 13/3. Moving it to the centre gives 13/3 - 2 = 7/3,
// times 4/2 is 14/3, and adding 4 for the offset gives the 26/3 that Box2D is handed.
b2MassData rigidbody::mass_data() const {
    // Fixtures carry no density, so Box2D never weighs them itself; the body gets the mass
    // asked for, spread over its solid shapes by area.
    float area = 0, inertia = 0;
    b2Vec2 center(0, 0);
    for (const b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) {
        // Triggers add no weight and do not shift the centre.
        if (f->IsSensor()) continue;
        b2MassData m;
        // With density 1 the mass returned is the shape's area.
        f->GetShape()->ComputeMass(&m, 1.0f);
        area += m.mass;
        center += m.mass * m.center;
        inertia += m.I;
    }
    // Zero and negative masses become 0.0001 kg, so the body can still be divided by its mass; a
    // non-finite one becomes 1 kg.
    float mass = std::max(1e-4f, finite_or(mass_, 1));
    b2MassData md;
    md.mass = mass;
    if (area > 1e-9f) {
        center *= 1.0f / area;
        float about_center = (inertia - area * b2Dot(center, center)) * (mass / area);
        // Box2D subtracts m|c|^2 again and asserts on what is left; keep it clearly positive.
        float floor = std::max(1e-7f * mass, 1e-5f * mass * b2Dot(center, center));
        md.center = center;
        md.I = std::max(about_center, floor) + mass * b2Dot(center, center);
    } else {
        md.center.SetZero();
        md.I = mass / 6.0f;  // as a unit square, so that a shapeless body can still turn
    }
    return md;
}

// Sets the baseline against which a later move by game code is told apart, so it has to follow
// each placement the body already agrees with.
void rigidbody::remember_placement() {
    written_position_ = owner().local_position().xy();
    written_rotation_ = owner().local_rotation();
    written_parent_ = owner().parent();
}

void rigidbody::sync_from_object() {
    if (!body_) return;
    physics_detail::body_pose p = physics_detail::pose_from(owner().world_matrix());
    float a = body_->GetAngle() * rad_to_deg;
    // Adds the difference between the angles instead of copying the object's, which atan2 wraps. A
    // body at 730 degrees whose object points at 20 goes to 740; jumping to 20 would look like two
    // full turns to its joints.
    a += delta_angle(a, p.angle);
    body_->SetTransform(to_b2(p.position), a * deg_to_rad);
    body_->SetAwake(true);
    // A teleport has no in-between poses to draw.
    previous_ = current_ = {p.position, a};
    mirrored_ = owner().lossy_scale().x < 0;
    remember_placement();
    refit_if_mirror_turned();
}

// A body's frame follows its object's world x axis, so an object that came under a mirrored
// parent since its body was built (a spear put in an enemy's hand) has its frame turned round:
// shapes and joint anchors built in the old frame would fold the weapon up on release.
void rigidbody::refit_if_mirror_turned() {
    const bool now = owner().lossy_scale().x < 0;
    if (!body_ || now == fitted_mirrored_) return;
    // Stored before the rebuilding, so a nested call returns at the check above.
    fitted_mirrored_ = now;
    // Works on a copy, as reconsidering a collider may change colliders_.
    std::vector<collider*> shapes = colliders_;
    for (collider* c : shapes) c->reconsider();
    // Joints are collected before any is rebuilt, because destroying or making one changes the
    // edge list being walked.
    std::vector<hinge_joint*> joints;
    for (b2JointEdge* e = body_->GetJointList(); e; e = e->next)
        if (auto* j = reinterpret_cast<hinge_joint*>(e->joint->GetUserData().pointer))
            joints.push_back(j);
    for (hinge_joint* j : joints) j->rebuild();
}

void rigidbody::clear_draw_pose() { owner().draw_pose().set = false; }

void rigidbody::set_kind(body_type k) {
    if (k == kind_) return;
    kind_ = k;
    if (!body_) return;
    world_state::of(*world_).unpark(*this);
    // The object is where the game sees the body: keep it there.
    sync_from_object();
    body_->SetType(box2d_type(k));
    // SetType makes Box2D recompute the mass from fixture densities, which are not set here, so
    // the asked mass has to be put back.
    apply_mass();
    if (!simulating()) clear_draw_pose();
    world_state::of(*world_).bodies_dirty = true;
}

void rigidbody::set_simulated(bool on) {
    if (on == simulated_) return;
    simulated_ = on;
    if (!body_) return;
    world_state::of(*world_).unpark(*this);
    if (on) {
        // Placed before enabling, so the shapes enter the broad phase where the object is now.
        sync_from_object();
        body_->SetEnabled(true);
    } else {
        body_->SetEnabled(false);
        clear_draw_pose();
    }
}

void rigidbody::set_mass(float kg) {
    mass_ = kg;
    apply_mass();
}

void rigidbody::set_gravity_scale(float s) {
    gravity_scale_ = s;
    if (body_) body_->SetGravityScale(finite_or(s, 1));
}

// The getter returns the value as given, while Box2D gets a finite, non-negative one: -2 is stored
// as -2 and acts as 0.
void rigidbody::set_linear_damping(float d) {
    linear_damping_ = d;
    if (body_) body_->SetLinearDamping(std::max(0.0f, finite_or(d, 0)));
}

void rigidbody::set_angular_damping(float d) {
    angular_damping_ = d;
    if (body_) body_->SetAngularDamping(std::max(0.0f, finite_or(d, 0)));
}

void rigidbody::set_fixed_rotation(bool on) {
    fixed_rotation_ = on;
    if (!body_) return;
    body_->SetFixedRotation(on);
    // SetFixedRotation also resets the mass data, so the mass is applied again.
    apply_mass();
}

void rigidbody::set_bullet(bool on) {
    bullet_ = on;
    if (body_) body_->SetBullet(on);
}

vec2 rigidbody::velocity() const { return body_ ? from_b2(body_->GetLinearVelocity()) : velocity_; }

void rigidbody::set_velocity(vec2 v) {
    velocity_ = v;
    if (body_) body_->SetLinearVelocity(to_b2({finite_or(v.x, 0), finite_or(v.y, 0)}));
}

float rigidbody::angular_velocity() const {
    return body_ ? body_->GetAngularVelocity() * rad_to_deg : angular_velocity_;
}

void rigidbody::set_angular_velocity(float degrees_per_second) {
    angular_velocity_ = degrees_per_second;
    if (body_) body_->SetAngularVelocity(finite_or(degrees_per_second, 0) * deg_to_rad);
}

// Adds up sizes, not directions, so opposing forces do not cancel. Pulls of 3 and 4 for step 11
// make 7; a first pull of 2 for step 12 starts over at 2.
void rigidbody::pull(float by, std::uint32_t step) {
    if (!std::isfinite(by)) by = 0;
    if (marks_.field_pull_step != step) marks_.field_pull = 0;
    marks_.field_pull += by;
    marks_.field_pull_step = step;
}

void rigidbody::add_force(vec2 f) {
    if (marks_.shed) world_state::of(*world_).take_back(*this);  // a push of unknown size
    if (!body_) return;
    body_->ApplyForceToCenter(to_b2(f), true);
    // Counted for the coming step, the one in which Box2D will use the force. 20 N on 4 kg notes 5
    // m/s^2.
    pull(f.length() / std::max(1e-4f, body_->GetMass()), world_state::of(*world_).step_count + 1);
}

void rigidbody::add_force_at(vec2 f, vec2 world_point) {
    if (marks_.shed) world_state::of(*world_).take_back(*this);  // a push of unknown size
    if (!body_) return;
    body_->ApplyForce(to_b2(f), to_b2(world_point), true);
    pull(f.length() / std::max(1e-4f, body_->GetMass()), world_state::of(*world_).step_count + 1);
}

void rigidbody::add_impulse(vec2 j) {
    if (body_) {
        body_->ApplyLinearImpulseToCenter(to_b2(j), true);
        velocity_ = from_b2(body_->GetLinearVelocity());
    } else if (kind_ == body_type::dynamic) {
        // With no body yet, the impulse goes into the velocity the body will start with: 6 on 2 kg
        // adds 3 m/s. Other kinds ignore it.
        velocity_ += j / std::max(1e-4f, mass_);
    }
}

void rigidbody::add_impulse_at(vec2 j, vec2 world_point) {
    // Without a body the point is dropped, so no spin is stored.
    if (!body_) return add_impulse(j);
    body_->ApplyLinearImpulse(to_b2(j), to_b2(world_point), true);
    velocity_ = from_b2(body_->GetLinearVelocity());
    angular_velocity_ = body_->GetAngularVelocity() * rad_to_deg;
}

void rigidbody::add_torque(float t) {
    if (marks_.shed) world_state::of(*world_).take_back(*this);  // a push of unknown size
    if (body_) body_->ApplyTorque(t, true);
}

void rigidbody::add_angular_impulse(float j) {
    if (!body_) return;
    body_->ApplyAngularImpulse(j, true);
    angular_velocity_ = body_->GetAngularVelocity() * rad_to_deg;
}

vec2 rigidbody::position() const {
    return body_ ? from_b2(body_->GetPosition()) : owner().position().xy();
}

// With a body the angle is unwrapped and may pass 360; without one it comes from atan2 and stays
// within -180 to 180.
float rigidbody::rotation() const {
    return body_ ? body_->GetAngle() * rad_to_deg
                 : physics_detail::pose_from(owner().world_matrix()).angle;
}

vec2 rigidbody::world_center_of_mass() const {
    return body_ ? from_b2(body_->GetWorldCenter()) : position();
}

bool rigidbody::awake() const { return body_ && body_->IsAwake(); }

void rigidbody::wake_up() {
    if (body_) body_->SetAwake(true);
}

// Switching it off brings a parked body back at once; switching it on only sets the mark.
void rigidbody::set_parks_when_asleep(bool on) {
    marks_.parks_when_asleep = on;
    if (!on && body_) world_state::of(*world_).unpark(*this);
}

void rigidbody::on_parent_changed() {
    if (!body_) return;
    // The world walks bodies parents first, an order that a new parent can upset.
    world_state::of(*world_).bodies_dirty = true;
    // Other bodies follow their object at every step, so they need no placing here.
    if (!simulating()) return;
    // Re-parenting that keeps the world pose changes nothing for the body; one that keeps
    // the local placement moves the object, and the body goes with it.
    physics_detail::body_pose p = physics_detail::pose_from(owner().world_matrix());
    // The small tolerances absorb the rounding from expressing the same world pose under another
    // parent. Even then the local placement has changed, so it is remembered anew; otherwise it
    // would pass for a move by game code.
    if (distance(p.position, position()) > 1e-4f ||
        std::fabs(delta_angle(rotation(), p.angle)) > 1e-3f)
        sync_from_object();
    else
        remember_placement();
    // Needed for the branch that only remembers the placement, since a new parent can mirror the
    // object without moving it.
    mirrored_ = owner().lossy_scale().x < 0;
    refit_if_mirror_turned();
}

void rigidbody::register_kind() {
    // The names bind to the data members, not the setters, and ensure_body reads those when it
    // builds the body. The body_type names stand in the order of the enum's values.
    component_registry::get()
        .add<rigidbody>("rigidbody")
        .field("body_type", &rigidbody::kind_, {"dynamic", "kinematic", "static"})
        .field("simulated", &rigidbody::simulated_)
        .field("mass", &rigidbody::mass_)
        .field("gravity_scale", &rigidbody::gravity_scale_)
        .field("linear_damping", &rigidbody::linear_damping_)
        .field("angular_damping", &rigidbody::angular_damping_)
        .field("fixed_rotation", &rigidbody::fixed_rotation_)
        .field("bullet", &rigidbody::bullet_)
        .field("velocity", &rigidbody::velocity_)
        .field("angular_velocity", &rigidbody::angular_velocity_);
}

}  // namespace engine
