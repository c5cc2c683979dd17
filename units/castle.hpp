#pragma once
// The castle: the unit the enemies attack. Its bricks drop out one by one as its health
// falls, each at its own threshold, carrying the arrows stuck in them, and go back in place
// when it is healed. Its death kills the guard standing on it and shakes the camera.

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "units/stuck_body.hpp"
#include "units/unit.hpp"

namespace engine {
class box_collider;
class rigidbody;
class sprite;
}  // namespace engine

namespace game {

class meta_castle_brick : public engine::behaviour, public stuck_body_receiver {
public:
    // Castle health at or below which the brick falls out.
    float m_drop_on = 0.5f;
    std::vector<engine::handle<engine::rigidbody>> enteredRigidbodies;
    engine::vec3 startRot;
    engine::vec2 o_startPos;
    int o_startLayer = 0;
    engine::handle<engine::rigidbody> rb;
    std::vector<engine::handle<engine::sprite>> renderers;
    bool m_leaved = false;
    // While the brick lies fallen: a box around everything drawn on it, so that no part of
    // its picture (a gate, a banner) sinks into the ground. None while it stands.
    engine::handle<engine::box_collider> landing;

    void leave();
    void reset();
    // A body that stuck in the brick (an arrow); it falls with the brick.
    void _register(engine::rigidbody* body);

    void on_create() override;
    void on_body_stuck(engine::rigidbody& body) override { _register(&body); }

private:
    void land_on_picture();
};

class castle : public unit {
public:
    // Offset from the castle's position to where the guard stands.
    engine::vec3 player_spawn;
    // Camera shake velocity added when the castle falls.
    engine::vec2 kill_shock;
    std::vector<engine::handle<meta_castle_brick>> bricks;

    // The castle's position plus player_spawn: the guard's standing point.
    engine::vec3 player_spawn_point() const;

    void change_health(float value) override;
    void kill() override;

    void on_start() override;

private:
    void collect_bricks();
    bool bricks_collected_ = false;
};

}  // namespace game
