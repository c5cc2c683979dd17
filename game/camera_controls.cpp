/*
 * Sets camera size and, in the late update, shakes a camera around the resting point held in
 * current. camera_control fixes that point at start, while camera_control_mini renews it from its
 * own object in each update, before the late update uses it.
 */
#include "game/camera_controls.hpp"

#include "contracts/camera_shocker.hpp"
#include "contracts/info.hpp"
#include "engine/core/object.hpp"
#include "engine/render/camera.hpp"
#include "engine/time/clock.hpp"

namespace game {

namespace {

// The shaker's kick around `rest`, without the slow swing, taking its own turn at the decay.
void shake_around(engine::camera* cam, engine::vec2 rest) {
    if (!cam) return;
    engine::vec2 base = CameraShocker::kicked(rest);
    // Decay comes after the kick is read, so this frame shows it at its present strength.
    CameraShocker::decay(static_cast<float>(engine::time::delta()));
    cam->owner().set_local_position(engine::vec3{base, -10});
}

}  // namespace

void cam_orto_set::on_create() { camera = owner().get_component<engine::camera>(); }

void cam_orto_set::on_update() {
    // Written on every update, so a half-height set elsewhere lasts only until the next one.
    if (auto* c = camera.get()) c->half_height = orto;
}

void camera_control::on_start() {
    if (auto* cam = engine::camera::main()) {
        current = cam->owner().position().xy();
        fullHeight() = cam->half_height;
    }
}

void camera_control::on_late_update() { shake_around(engine::camera::main(), current); }

void camera_control_mini::on_start() {
    camera = engine::camera::main();
    if (auto* cam = camera.get()) {
        cam->owner().set_local_position(engine::vec3{info::world_rect().center.xy(), -10});
        cam->half_height = 15;
        current = cam->owner().position().xy();
    }
}

void camera_control_mini::on_update() { current = owner().position().xy(); }

void camera_control_mini::on_late_update() { shake_around(camera.get(), current); }

}  // namespace game
