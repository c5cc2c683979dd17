#pragma once
// A hinge between the rigidbody on this object and a connected body (or a fixed point in
// the world when there is none). The joint angle is this body's rotation relative to the
// connected one, zero in the pose the joint was made in; on a mirrored object the limits
// mirror with it.

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/physics/rigidbody.hpp"

class b2Joint;

namespace engine {

class physics_world;
namespace physics_detail {
struct world_state;
}

class hinge_joint : public component {
public:
    // How far past a limit the solver lets a joint go, in degrees.
    static constexpr float limit_tolerance = 2.0f;

    ~hinge_joint() override;

    rigidbody* connected_body() const { return connected_body_.get(); }
    void set_connected_body(rigidbody* rb);
    // In this object's local space.
    vec2 anchor() const { return anchor_; }
    void set_anchor(vec2 a);
    // In the connected body's object's local space (the world when none). Worked out from
    // the anchor when the joint is made, unless automatic configuration is off.
    vec2 connected_anchor() const { return connected_anchor_; }
    void set_connected_anchor(vec2 a);
    bool auto_configure_connected_anchor() const { return auto_connected_anchor_; }
    void set_auto_configure_connected_anchor(bool on);

    bool use_limits() const { return use_limits_; }
    void set_use_limits(bool on);
    float lower_angle() const { return lower_angle_; }  // degrees
    float upper_angle() const { return upper_angle_; }
    void set_limits(float lower_degrees, float upper_degrees);
    bool enable_collision() const { return enable_collision_; }
    void set_enable_collision(bool on);

    // The current angle in degrees (0 when the joint is not in the world).
    float angle() const;
    // Whether the joint is in the world now.
    bool in_world() const { return joint_ != nullptr; }

    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

    static void register_kind();

private:
    friend struct physics_detail::world_state;
    friend class rigidbody;
    friend class physics_world;

    enum class build_result { built, wait, never };
    build_result try_build();
    void release();
    void rebuild();
    void joint_lost();  // Box2D destroyed it with one of its bodies
    void world_lost();

    // Registered fields.
    handle<rigidbody> connected_body_;
    vec2 anchor_;
    vec2 connected_anchor_;
    bool auto_connected_anchor_ = true;
    bool use_limits_ = false;
    float lower_angle_ = 0;
    float upper_angle_ = 0;
    bool enable_collision_ = false;

    physics_world* world_ = nullptr;
    b2Joint* joint_ = nullptr;
    bool mirrored_ = false;
    bool pending_ = false;
    bool warned_ = false;
};

}  // namespace engine
