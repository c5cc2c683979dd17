#pragma once
// The scene registry: the scene-wide references (camera, canvas, joystick, the player, the
// live units) gathered once when the scene is created, so that every part reaches them
// without holding its own. They are kept in a part of the game state.

#include <vector>

#include "contracts/event.hpp"
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace engine {
class anim_controller;
class camera;
class object;
class ui_canvas;
class ui_joystick;
}  // namespace engine

namespace game {

class unit_contract;

class data : public engine::behaviour {
public:
    // The player's stickman, set every frame to the controller's current guard.
    static engine::handle<unit_contract>& player();
    // The player's bow, as a controllable weapon.
    static engine::handle<engine::component>& player_weabon();
    static engine::handle<engine::ui_joystick>& aim_joystick();
    static engine::handle<engine::ui_canvas>& canvas();
    static engine::handle<engine::anim_controller>& loading_progress();
    // Every live unit: a unit adds itself when created and leaves when killed or destroyed.
    static std::vector<engine::handle<unit_contract>>& units();
    // Raised every frame, after the frame's updates (the registry's frame work runs late).
    static event& on_update_event();
    static engine::handle<engine::camera>& camera();
    static engine::handle<engine::object>& world_transform();

    void on_create() override;
    void on_late_update() override;
    void on_destroy() override;
};

}  // namespace game
