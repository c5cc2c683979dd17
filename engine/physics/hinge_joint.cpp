/*
 * Keeps one Box2D revolute joint in line with the component's fields and enabled state. rebuild()
 * drops the old joint, finds the scene's world and calls try_build(), which makes the joint, asks
 * to wait for a body or gives up. release() goes by world_: while that is null there is no joint
 * to destroy and no waiting entry to drop. Changes that Box2D accepts on a live joint go straight
 * to it; the others rebuild.
 */
#include "engine/physics/hinge_joint.hpp"

#include <algorithm>
#include <tuple>
#include <utility>

#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"
#include "engine/log/log.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/world_state.hpp"

namespace engine {

using physics_detail::to_b2;
using physics_detail::world_state;

static_assert(hinge_joint::limit_tolerance > b2_angularSlop * rad_to_deg - 1e-3f &&
                  hinge_joint::limit_tolerance < b2_angularSlop * rad_to_deg + 1e-3f,
              "the tolerance is Box2D's angular slop");

hinge_joint::~hinge_joint() { release(); }

void hinge_joint::on_enable() { rebuild(); }
void hinge_joint::on_disable() { release(); }
void hinge_joint::on_destroy() { release(); }

// Disabling, destroying and the destructor all end here; after the first call world_ is null and
// the rest do nothing.
void hinge_joint::release() {
    if (world_) {
        world_state& st = world_state::of(*world_);
        st.stop_waiting(*this);
        if (joint_) st.world.DestroyJoint(joint_);
    }
    joint_ = nullptr;
    world_ = nullptr;
}

void hinge_joint::rebuild() {
    release();
    if (!active_and_enabled() || owner().destroyed()) return;
    world_ = owner_scene().system<physics_world>();
    if (!world_) {
        // warned_ is shared with the errors in try_build(), so after one message the others stay
        // quiet too.
        if (!warned_) log::warning("no physics_world in the scene; the joint stays out", this);
        warned_ = true;
        return;
    }
    switch (try_build()) {
        case build_result::wait:
            world_state::of(*world_).wait_for(*this);
            break;
        case build_result::never:
            world_ = nullptr;
            break;
        case build_result::built:
            break;
    }
}

// Box2D has already freed the joint, so joint_ is cleared without DestroyJoint. A component that
// is still live goes back to waiting and can be joined again once there is a body.
void hinge_joint::joint_lost() {
    joint_ = nullptr;
    if (world_ && active_and_enabled() && !owner().destroyed() && owner().active_in_hierarchy())
        world_state::of(*world_).wait_for(*this);
    else
        world_ = nullptr;  // in no list of the world any more: do not keep pointing at it
}

// Unlike release(), this forgets the world without calling into it.
void hinge_joint::world_lost() {
    joint_ = nullptr;
    pending_ = false;
    world_ = nullptr;
}

// Checks everything from the start, since objects can change while the joint waits. The answer is
// wait when ensure_body() fails for either side; a missing rigidbody, a body in another world or a
// joint to itself gives never.
hinge_joint::build_result hinge_joint::try_build() {
    if (joint_) return build_result::built;
    if (!world_ || !active_and_enabled() || owner().destroyed()) return build_result::never;
    rigidbody* own = owner().get_component<rigidbody>();
    if (!own) {
        if (!warned_) log::error("hinge_joint needs a rigidbody on its own object", this);
        warned_ = true;
        return build_result::never;
    }
    if (!own->ensure_body()) return build_result::wait;
    if (own->world_ != world_) return build_result::never;
    rigidbody* other = connected_body_.get();
    // A connected body that was set and is gone for good leaves nothing to hold on to.
    if (!other && connected_body_.id().index != 0) return build_result::never;
    if (other == own) {
        if (!warned_) log::error("hinge_joint is connected to its own body", this);
        warned_ = true;
        return build_result::never;
    }
    world_state& st = world_state::of(*world_);

    // Anchors and the reference angle come from the objects' placement, which is where the
    // game sees the bodies (a kinematic body may be a step behind its object).
    affine mine = owner().world_matrix();
    physics_detail::body_pose own_pose = physics_detail::pose_from(mine);
    vec2 anchor_world = mine.point(anchor_);
    b2Body* a = st.ground;
    physics_detail::body_pose other_pose;
    affine other_matrix;
    if (other) {
        if (!other->ensure_body()) return build_result::wait;
        if (other->world_ != world_) return build_result::never;
        a = other->body_;
        other_matrix = other->owner().world_matrix();
        other_pose = physics_detail::pose_from(other_matrix);
    }
    // Overwrites the stored value, so connected_anchor() then reports the anchor the joint was
    // made with.
    if (auto_connected_anchor_) connected_anchor_ = other_matrix.inverse().point(anchor_world);
    vec2 connected_world = other_matrix.point(connected_anchor_);

    mirrored_ = mine.determinant() < 0;
    float lo = std::min(lower_angle_, upper_angle_), hi = std::max(lower_angle_, upper_angle_);
    // Mirroring reverses the sense of rotation, so the range is negated and its ends swapped to
    // keep lo below hi: -30 to 60 becomes -60 to 30.
    if (mirrored_) std::tie(lo, hi) = std::pair(-hi, -lo);

    float object_relative = own_pose.angle - other_pose.angle;
    float body_relative = (own->body_->GetAngle() - a->GetAngle()) * rad_to_deg;
    b2RevoluteJointDef d;
    d.bodyA = a;
    d.bodyB = own->body_;
    // Box2D bodies have no scale, so the world points go back through frames made from the poses,
    // not through the objects' matrices.
    d.localAnchorA = to_b2(physics_detail::frame_of(other_pose).inverse().point(connected_world));
    d.localAnchorB = to_b2(physics_detail::frame_of(own_pose).inverse().point(anchor_world));
    // Box2D does not wrap body angles, so the reference has to keep their full turns. With the
    // bodies 720 degrees apart and the objects 10, it is 730 and the joint starts at -10; a plain
    // 10 would start it at 710, far past most limits.
    d.referenceAngle = (body_relative + delta_angle(body_relative, object_relative)) * deg_to_rad;
    d.enableLimit = use_limits_;
    d.lowerAngle = lo * deg_to_rad;
    d.upperAngle = hi * deg_to_rad;
    d.collideConnected = enable_collision_;
    d.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
    joint_ = st.world.CreateJoint(&d);
    return build_result::built;
}

// Takes back the sign change made to the limits, so the result compares with the angles as they
// were set: on a mirrored object a Box2D angle of -60 reads 60.
float hinge_joint::angle() const {
    if (!joint_) return 0;
    float a = static_cast<b2RevoluteJoint*>(joint_)->GetJointAngle() * rad_to_deg;
    return mirrored_ ? -a : a;
}

// Box2D fixes a joint's bodies when it is made, so a new joint is needed, and its zero angle is
// the pose at that moment.
void hinge_joint::set_connected_body(rigidbody* rb) {
    connected_body_ = handle<rigidbody>(rb);
    if (active_and_enabled()) rebuild();
}

void hinge_joint::set_anchor(vec2 a) {
    anchor_ = a;
    if (active_and_enabled()) rebuild();
}

// With automatic configuration on, the next build overwrites this value, so there is no reason to
// rebuild for it.
void hinge_joint::set_connected_anchor(vec2 a) {
    connected_anchor_ = a;
    if (active_and_enabled() && !auto_connected_anchor_) rebuild();
}

void hinge_joint::set_auto_configure_connected_anchor(bool on) {
    auto_connected_anchor_ = on;
    if (active_and_enabled()) rebuild();
}

void hinge_joint::set_use_limits(bool on) {
    use_limits_ = on;
    if (joint_) static_cast<b2RevoluteJoint*>(joint_)->EnableLimit(on);
}

// Box2D requires the lower limit not to exceed the upper, so they are sorted on the way in, while
// the fields keep the order given. Without a joint the values wait for try_build().
void hinge_joint::set_limits(float lower_degrees, float upper_degrees) {
    lower_angle_ = lower_degrees;
    upper_angle_ = upper_degrees;
    if (!joint_) return;
    float lo = std::min(lower_degrees, upper_degrees), hi = std::max(lower_degrees, upper_degrees);
    if (mirrored_) std::tie(lo, hi) = std::pair(-hi, -lo);
    static_cast<b2RevoluteJoint*>(joint_)->SetLimits(lo * deg_to_rad, hi * deg_to_rad);
}

void hinge_joint::set_enable_collision(bool on) {
    enable_collision_ = on;
    if (active_and_enabled()) rebuild();
}

void hinge_joint::register_kind() {
    component_registry::get()
        .add<hinge_joint>("hinge_joint")
        .field("connected_body", &hinge_joint::connected_body_)
        .field("anchor", &hinge_joint::anchor_)
        .field("connected_anchor", &hinge_joint::connected_anchor_)
        .field("auto_configure_connected_anchor", &hinge_joint::auto_connected_anchor_)
        .field("use_limits", &hinge_joint::use_limits_)
        .field("lower_angle", &hinge_joint::lower_angle_)
        .field("upper_angle", &hinge_joint::upper_angle_)
        .field("enable_collision", &hinge_joint::enable_collision_);
}

}  // namespace engine
