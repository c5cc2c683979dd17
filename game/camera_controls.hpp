#pragma once
// Components that fix the camera's size or shake it around a resting point of their own.
// Each one present takes its own turn at the shared kick (CameraShocker::velocity()).

#include "contracts/game_state.hpp"
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"

namespace engine {
class camera;
}

namespace game {

// Holds the camera on its object at a fixed orthographic half-height.
class cam_orto_set : public engine::behaviour {
public:
    float orto = 15;
    engine::handle<engine::camera> camera;

    void on_create() override;
    void on_update() override;
};

// Shakes the main camera around where it stood at the start.
class camera_control : public engine::behaviour {
public:
    engine::vec2 current;
    // The main camera's half-height as the level began, a part of the game state.
    struct kept {
        float fullHeight = 15;
    };
    static float& fullHeight() { return game::part<kept>().fullHeight; }

    void on_start() override;
    void on_late_update() override;
};

// Centres the main camera on the visible world, then shakes it around this object's position.
class camera_control_mini : public engine::behaviour {
public:
    engine::vec2 current;
    engine::handle<engine::camera> camera;

    void on_start() override;
    void on_update() override;
    void on_late_update() override;
};

}  // namespace game
