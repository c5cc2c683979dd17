#pragma once
// A 2D rigid body on a scene object. Colliders on the object and below it (down to the next
// body) are its shapes. The body lives in the scene's physics_world while the component is
// enabled and its object active.
//
// Who owns the pose: a simulated dynamic body moves its object (world position and rotation
// written after every step; its drawn pose is interpolated between the last two steps). A
// kinematic, static or non-simulated body follows its object's world pose at every step; a
// kinematic one is given the velocity that reaches the pose in one step, so it pushes what
// it meets. Setting a dynamic body's own placement teleports it; moving only its parent does
// not drag it along.
//
// The body's angle is the direction of its object's world x axis, so mirrored objects keep
// their shapes the right way round.

#include <cstdint>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/physics/body_marks.hpp"

class b2Body;
struct b2MassData;

namespace engine {

class physics_world;
class collider;
namespace physics_detail {
struct world_state;
}

// Written in assets as "dynamic", "kinematic", "static".
enum class body_type : int { dynamic, kinematic, static_body };

class rigidbody : public component {
public:
    rigidbody() = default;
    ~rigidbody() override;

    body_type kind() const { return kind_; }
    void set_kind(body_type k);
    bool is_dynamic() const { return kind_ == body_type::dynamic; }
    bool is_kinematic() const { return kind_ == body_type::kinematic; }

    // A body that is not simulated takes no part in the world (no contacts, no queries) and
    // follows its object; switching it on again starts it where its object is.
    bool simulated() const { return simulated_; }
    void set_simulated(bool on);

    float mass() const { return mass_; }
    void set_mass(float kg);
    float gravity_scale() const { return gravity_scale_; }
    void set_gravity_scale(float s);
    float linear_damping() const { return linear_damping_; }
    void set_linear_damping(float d);
    float angular_damping() const { return angular_damping_; }
    void set_angular_damping(float d);
    bool fixed_rotation() const { return fixed_rotation_; }
    void set_fixed_rotation(bool on);
    // Continuous collision against other moving bodies, for fast projectiles.
    bool bullet() const { return bullet_; }
    void set_bullet(bool on);

    vec2 velocity() const;
    void set_velocity(vec2 v);
    float angular_velocity() const;  // degrees per second, counter-clockwise
    void set_angular_velocity(float degrees_per_second);

    // At the centre of mass. Forces last until the next step; impulses act at once.
    // Angular impulses and torques are in Box2D's units (radian based).
    void add_force(vec2 f);
    void add_impulse(vec2 j);
    void add_force_at(vec2 f, vec2 world_point);
    void add_impulse_at(vec2 j, vec2 world_point);
    void add_torque(float t);
    void add_angular_impulse(float j);

    // The body's pose in the world (its object's while it has no body).
    vec2 position() const;
    float rotation() const;  // degrees
    vec2 world_center_of_mass() const;
    bool awake() const;
    void wake_up();

    // For bodies that nothing moving ever meets, such as a dead body's parts, which meet only
    // the ground. Once such a body and everything joined to it sleep on what does not move,
    // the world takes them out of its pair search: every moving body near a pile would
    // otherwise be tested against each sleeping part of it on every step. A parked body is
    // still in the world and comes back whole, with its contacts and without contact
    // events, when anything wakes it (a push, a force field, game code placing it, the
    // ground under it moving or going away).
    bool parks_when_asleep() const { return marks_.parks_when_asleep; }
    void set_parks_when_asleep(bool on);
    bool parked() const { return marks_.parked; }
    // Such a body falling clear of everything it meets has its shapes out of the pair search
    // too, with its group; it falls as before and takes them back before it gets near.
    // So has a kinematic body (a living stickman's part) that no dynamic body meeting it
    // could touch in the next step: Box2D pairs it with nothing else (see
    // physics_world::set_sheds_unreached_shapes).
    bool shapes_away() const { return marks_.shed; }
    // All the world's marks on the body (engine/physics/body_marks.hpp), to read.
    const physics_detail::body_marks& marks() const { return marks_; }

    // The colliders that are currently shapes of this body.
    const std::vector<collider*>& colliders() const { return colliders_; }
    physics_world* world() const { return world_; }
    // Whether it is in a world right now.
    bool in_world() const { return body_ != nullptr; }

    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;
    void on_parent_changed() override;

    static void register_kind();

private:
    friend struct physics_detail::world_state;
    friend class collider;
    friend class hinge_joint;
    friend class physics_world;

    struct pose {
        vec2 position;
        float angle = 0;  // degrees, unwrapped
    };

    // Creates the Box2D body now if the component may have one (colliders and joints waking
    // before the body's own on_enable ask for it early).
    bool ensure_body();
    void release_body();
    void world_lost();
    void adopt_colliders(object& o);
    void apply_mass();
    // The mass, centre and inertia apply_mass gives the body, from its shapes now.
    b2MassData mass_data() const;
    void sync_from_object();  // puts the body where its object is
    void refit_if_mirror_turned();
    void remember_placement();
    bool simulating() const { return simulated_ && kind_ == body_type::dynamic; }
    // Notes a pull (m/s^2) on the body in the world's step `step`: forces are Box2D's to
    // keep until it steps, and the reach of a moving body counts them.
    void pull(float by, std::uint32_t step);
    void clear_draw_pose();

    // Registered fields.
    body_type kind_ = body_type::dynamic;
    bool simulated_ = true;
    float mass_ = 1;
    float gravity_scale_ = 1;
    float linear_damping_ = 0;
    float angular_damping_ = 0.05f;
    bool fixed_rotation_ = false;
    bool bullet_ = false;
    vec2 velocity_;
    float angular_velocity_ = 0;

    // Run-time state.
    physics_world* world_ = nullptr;
    b2Body* body_ = nullptr;
    std::vector<collider*> colliders_;
    bool fitted_mirrored_ = false;  // the mirroring the shapes and joints were built for
    int world_index_ = -1;
    pose previous_, current_;  // the last two steps, for drawing
    // The pose a body that follows its object last read, and the placement stamp of the
    // object's chain then: an unchanged stamp means the same pose, with no matrix to compute.
    pose followed_;
    std::uint64_t followed_stamp_ = 0;
    bool mirrored_ = false;  // the object's overall x scale is negative
    // The placement written last; a different one means game code moved the object.
    vec2 written_position_;
    float written_rotation_ = 0;
    const object* written_parent_ = nullptr;
    bool releasing_ = false;
    bool warned_ = false;
    // Parked, shapes away, watched: the world's marks (body_marks.hpp), for it alone to write.
    physics_detail::body_marks marks_;
};

}  // namespace engine
