/*
 * Keeps the scene-wide references in one part of the game state and hands them out as writable
 * references through static accessors. Creating the registry in the current scene fills them and
 * then starts the camera shaker; until then the handles are empty. Each late update steps the
 * shake and afterwards raises the frame event. The unit list is not gathered here: it starts empty
 * and is replaced with an empty one when the registry is destroyed.
 */
#include "contracts/data.hpp"

#include "contracts/camera_shocker.hpp"
#include "contracts/game_state.hpp"
#include "contracts/info.hpp"
#include "contracts/unit_contract.hpp"
#include "engine/anim/anim_controller.hpp"
#include "engine/core/layers.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/ui_canvas.hpp"
#include "engine/ui/ui_joystick.hpp"

namespace game {

namespace {
std::vector<engine::handle<unit_contract>> fresh_units() {
    std::vector<engine::handle<unit_contract>> list;
    // Room for 100 handles up front, so the list does not reallocate until it grows past that.
    list.reserve(100);
    return list;
}

template <class T>
engine::handle<T> first_in(const engine::scene& s) {
    auto all = s.find_all<T>(true);
    // A scene without a T gives an empty handle; with several, the first one found wins.
    return all.empty() ? engine::handle<T>() : engine::handle<T>(all.front());
}

// The scene registry's part of the game state.
struct data_part {
    engine::handle<unit_contract> player;
    engine::handle<engine::component> player_weabon;
    engine::handle<engine::ui_joystick> aim_joystick;
    engine::handle<engine::ui_canvas> canvas;
    engine::handle<engine::anim_controller> loading_progress;
    std::vector<engine::handle<unit_contract>> units = fresh_units();
    event on_update;
    engine::handle<engine::camera> camera;
    engine::handle<engine::object> world_transform;
};

data_part& kept() { return part<data_part>(); }

}  // namespace

engine::handle<unit_contract>& data::player() { return kept().player; }
engine::handle<engine::component>& data::player_weabon() { return kept().player_weabon; }
engine::handle<engine::ui_joystick>& data::aim_joystick() { return kept().aim_joystick; }
engine::handle<engine::ui_canvas>& data::canvas() { return kept().canvas; }
engine::handle<engine::anim_controller>& data::loading_progress() {
    return kept().loading_progress;
}
std::vector<engine::handle<unit_contract>>& data::units() { return kept().units; }
event& data::on_update_event() { return kept().on_update; }
engine::handle<engine::camera>& data::camera() { return kept().camera; }
engine::handle<engine::object>& data::world_transform() { return kept().world_transform; }

void data::on_create() {
    engine::scene& s = owner_scene();
    if (engine::scene::current() != &s) return;  // a scene only looked at, never played
    world_transform() = engine::handle<engine::object>(s.find("world"));
    camera() = engine::handle<engine::camera>(engine::camera::of(s));
    // The suffixes do not follow the member names: "out2" is not_self and "out3" is not_any. All
    // three read -1 until these lines have run.
    info::out_any() = engine::layers::from_name("out");
    info::out_not_any() = engine::layers::from_name("out3");
    info::out_not_self() = engine::layers::from_name("out2");
    canvas() = first_in<engine::ui_canvas>(s);
    aim_joystick() = first_in<engine::ui_joystick>(s);
    engine::object* progress = s.find_with_tag("loading_progress");
    loading_progress() = engine::handle<engine::anim_controller>(
        progress ? progress->get_component<engine::anim_controller>() : nullptr);
    CameraShocker::init();
}

void data::on_late_update() {
    // The shake comes first, so listeners of the event see the camera where this frame leaves it.
    CameraShocker::update();
    on_update_event().raise();
}

// Swaps in a new list, so iterators and element references into the old one end here.
void data::on_destroy() { units() = fresh_units(); }

}  // namespace game
