#pragma once
// The physics of one scene: owns the Box2D world, steps it in the scene's fixed step, keeps
// bodies and objects in step and delivers contacts after each step.
//
// The app adds it: construct it with its scene (after the scene, so that it goes first),
// and every body, collider, joint and force field in that scene finds it through
// scene.system<physics_world>(). Components that woke before it existed join it when it is
// made; a component waking in a scene without one logs a warning and stays out of physics.
//
//     engine::scene level;
//     engine::physics_world physics(level);
//
// Every fixed step: layer changes to the matrix are applied, waiting joints are made,
// kinematic/static/non-simulated bodies take their objects' poses, force fields push,
// Box2D steps, the dead's fall is held to their top speed, held limits are turned back and
// settled groups sent to sleep, sleeping dead are parked, the falling dead clear of all they
// meet put their shapes away (they take them back, before the force fields push, when they
// come near), simulated bodies write their poses back, then contacts are delivered. Just
// before Box2D steps, kinematic bodies take their shapes back where a dynamic body that
// meets them could touch them in that step, and put them away where none has for a while. After
// each frame the drawn pose of every simulated body is interpolated between its last two steps.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/layer_matrix.hpp"

namespace engine {

class collider;
class rigidbody;
class hinge_joint;
class point_effector;
namespace physics_detail {
struct world_state;
}

struct query_filter {
    std::uint32_t layers = physics_layers::all;  // one bit per layer
    bool triggers = true;                        // whether trigger colliders count
};

struct raycast_hit {
    collider* hit = nullptr;
    vec2 point;
    vec2 normal;
    float distance = 0;
};

class physics_world final : public scene_system {
public:
    explicit physics_world(scene& s);
    ~physics_world() override;
    physics_world(const physics_world&) = delete;
    physics_world& operator=(const physics_world&) = delete;

    static physics_world* of(const scene& s) { return s.system<physics_world>(); }
    scene& owner_scene() const { return *scene_; }

    vec2 gravity() const;
    void set_gravity(vec2 g);
    // Solver iterations per step (velocity, position); 8 and 3 by default.
    void set_iterations(int velocity, int position);
    // Whether limited hinges that Box2D left well past a limit are turned back onto it after
    // each step (on by default; see hinge_joint::limit_tolerance).
    bool holds_limits() const;
    void set_hold_limits(bool on);
    // The fastest the dead (bodies that park when asleep) fall, in metres a second; 20 by
    // default, 0 for no limit. Only the downward speed is cut, after each step. Above about
    // 20 m/s Box2D gets a jointed body's landing wrong: the part that touches first is
    // stopped in the time-of-impact pass, which solves no joints, and the joints' impulses
    // taking the rest of the body's momentum a step later throw it back up off a ground
    // that does not bounce (up to 6.6 m at 35 m/s), to tumble for seconds. A stickman
    // killed on the field or dropped by a flyer lands at 15 m/s or less, where the limit
    // never acts.
    float dead_fall_speed() const;
    void set_dead_fall_speed(float metres_per_second);
    // Whether the falling dead put their shapes out of Box2D while nothing they meet is
    // within reach of their fall (on by default; see rigidbody::shapes_away). They fall,
    // land and lie the same either way; only the broad phase is spared pairing them.
    bool sheds_shapes_aloft() const;
    void set_sheds_shapes_aloft(bool on);
    // Whether kinematic bodies (the parts of the living, which game code moves) keep their
    // shapes out of Box2D while no dynamic body whose layers meet theirs could touch them in
    // the next step (on by default). Box2D never lets two bodies that are not dynamic touch,
    // yet pairs every two overlapping shapes that move: a crowd of the living would be
    // paired part against part on every step only to be turned away. Their shapes come back
    // before the step in which an arrow, a bomb or a falling body could first meet them,
    // so every contact begins on the step it would have.
    bool sheds_unreached_shapes() const;
    void set_sheds_unreached_shapes(bool on);

    // Colliders in the world containing a point, or overlapping a box (size is the whole
    // extent, angle in degrees). Non-simulated bodies are not in the world.
    collider* overlap_point(vec2 p, const query_filter& filter = {}) const;
    int overlap_point_all(vec2 p, std::vector<collider*>& out,
                          const query_filter& filter = {}) const;
    int overlap_box(vec2 center, vec2 size, float angle, std::vector<collider*>& out,
                    const query_filter& filter = {}) const;
    // The first collider along a ray.
    std::optional<raycast_hit> raycast(vec2 origin, vec2 direction, float max_distance,
                                       const query_filter& filter = {}) const;

    // What is in the Box2D world now (tests and benchmarks).
    int body_count() const;
    int joint_count() const;
    int contact_count() const;

    // Whether a physics world is telling contacts to their listeners on this thread right
    // now: what a contact causes beyond the bodies that met (a death handed to the game, a
    // sound, a screen, a saved value) waits until it has told them all.
    static bool telling_contacts();

    void fixed_step(scene& s) override;
    void after_update(scene& s) override;

private:
    friend class rigidbody;
    friend class collider;
    friend class hinge_joint;
    friend struct physics_detail::world_state;

    void adopt_existing();

    scene* scene_;
    std::unique_ptr<physics_detail::world_state> state_;
    bool added_ = false;
};

}  // namespace engine
