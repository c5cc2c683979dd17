/*
 * Shakes the main camera by placing it, once per frame, at its recorded rest position plus a
 * decaying kick and a sine swing. init() has to run first, because update() does nothing without a
 * camera. All state is static, so every caller adds to the same shake.
 */
#include "contracts/camera_shocker.hpp"

#include <cmath>
#include <limits>

#include "contracts/info.hpp"
#include "engine/core/object.hpp"
#include "engine/render/camera.hpp"
#include "engine/time/clock.hpp"

namespace game {

engine::vec2 CameraShocker::o_origin;
float CameraShocker::damp = 2;
float CameraShocker::mult = 1;
engine::vec2 CameraShocker::velocity;
engine::vec2 CameraShocker::overTimeVelocity;
bool CameraShocker::o_switch = false;
engine::handle<engine::camera> CameraShocker::camera;
std::uint64_t CameraShocker::last_frame_ = std::numeric_limits<std::uint64_t>::max();

void CameraShocker::reset() {
    o_origin = {};
    damp = 2;
    mult = 1;
    velocity = {};
    overTimeVelocity = {};
    o_switch = false;
    camera = {};
    last_frame_ = std::numeric_limits<std::uint64_t>::max();
}

void CameraShocker::init() {
    camera = engine::camera::main();
    if (auto* c = camera.get()) o_origin = c->owner().local_position().xy();
    // The largest value stands for "no frame yet", so the first update() after init() is not
    // mistaken for a repeat.
    last_frame_ = std::numeric_limits<std::uint64_t>::max();
}

engine::vec2 CameraShocker::kicked(engine::vec2 rest) {
    engine::vec2 kick = velocity * mult;
    return o_switch ? rest + kick : rest - kick;
}

void CameraShocker::decay(float dt) {
    // Towards rest only: a step can end the kick, never push it the other way.
    float step = std::fmax(damp * dt, 0.0f);
    float length = velocity.length();
    // With damp 2 and dt 0.1 the step is 0.2, so a kick of (3, 4), length 5, shrinks to (2.88,
    // 3.84), length 4.8. A zero kick takes the first branch, which also avoids dividing by zero.
    velocity = length <= step ? engine::vec2{} : velocity - velocity * (step / length);
    o_switch = !o_switch;
}

void CameraShocker::update() {
    engine::camera* cam = camera.get();
    if (!cam) return;
    const std::uint64_t frame = engine::time::frame_count();
    if (frame == last_frame_) return;
    last_frame_ = frame;

    if (overTimeVelocity.x < 0) overTimeVelocity.x = 0;
    if (overTimeVelocity.y < 0) overTimeVelocity.y = 0;
    // Taken before decay(), so a new kick shows at full strength for one frame and on the side
    // that o_switch currently names.
    engine::vec2 base = kicked(o_origin);
    const double t = engine::time::now();
    // The swing follows the clock rather than o_switch, and it does not fade: it lasts until
    // overTimeVelocity is lowered again. A factor of 1 gives one full swing every 2 seconds.
    engine::vec2 swing =
        overTimeVelocity * mult *
        static_cast<float>(std::sin(t * engine::pi * info::i().camerShockOverTimeFactor));
    decay(static_cast<float>(engine::time::delta()));
    cam->owner().set_local_position(engine::vec3{base + swing, -10});
}

}  // namespace game
