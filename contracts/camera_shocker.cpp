/*
 * Shakes the camera around a stored rest position by adding a kick that switches sides and shrinks
 * each frame to a sine swing. init() must run first to take the camera and its rest position;
 * update() then places the camera at most once per frame.
 */
#include "contracts/camera_shocker.hpp"

#include <cmath>
#include <cstdint>
#include <limits>

#include "contracts/game_state.hpp"
#include "contracts/info.hpp"
#include "engine/core/object.hpp"
#include "engine/render/camera.hpp"
#include "engine/time/clock.hpp"

namespace game {

namespace {

// Marks that no frame has been handled yet, so even frame 0 gets its update.
constexpr std::uint64_t no_frame = std::numeric_limits<std::uint64_t>::max();

// The shake's part of the game state.
struct shake_part {
    engine::vec2 o_origin;
    float damp = 2;
    float mult = 1;
    engine::vec2 velocity;
    engine::vec2 overTimeVelocity;
    bool o_switch = false;
    engine::handle<engine::camera> camera;
    std::uint64_t last_frame = no_frame;  // the frame the camera last moved in
};

shake_part& kept() { return part<shake_part>(); }

}  // namespace

engine::vec2& CameraShocker::o_origin() { return kept().o_origin; }
float& CameraShocker::damp() { return kept().damp; }
float& CameraShocker::mult() { return kept().mult; }
engine::vec2& CameraShocker::velocity() { return kept().velocity; }
engine::vec2& CameraShocker::overTimeVelocity() { return kept().overTimeVelocity; }
bool& CameraShocker::o_switch() { return kept().o_switch; }
engine::handle<engine::camera>& CameraShocker::camera() { return kept().camera; }

// Call it with the camera at rest: during a shake the displaced position would become the new
// origin.
void CameraShocker::init() {
    shake_part& k = kept();
    k.camera = engine::camera::main();
    if (auto* c = k.camera.get()) k.o_origin = c->owner().local_position().xy();
    k.last_frame = no_frame;
}

engine::vec2 CameraShocker::kicked(engine::vec2 rest) {
    const shake_part& k = kept();
    engine::vec2 kick = k.velocity * k.mult;
    return k.o_switch ? rest + kick : rest - kick;
}

void CameraShocker::decay(float dt) {
    shake_part& k = kept();
    // Towards rest only: a step can end the kick, never push it the other way.
    float step = std::fmax(k.damp * dt, 0.0f);
    float length = k.velocity.length();
    // With velocity (3, 4), damp 2 and dt 0.5, length is 5 and step 1, leaving (2.4, 3.2). The <=
    // also catches zero length before the division.
    k.velocity = length <= step ? engine::vec2{} : k.velocity - k.velocity * (step / length);
    k.o_switch = !k.o_switch;
}

void CameraShocker::update() {
    shake_part& k = kept();
    engine::camera* cam = k.camera.get();
    if (!cam) return;
    const std::uint64_t frame = engine::time::frame_count();
    // A second call in one frame would decay the kick twice and flip its side back.
    if (frame == k.last_frame) return;
    k.last_frame = frame;

    if (k.overTimeVelocity.x < 0) k.overTimeVelocity.x = 0;
    if (k.overTimeVelocity.y < 0) k.overTimeVelocity.y = 0;
    // Taken before decay(), which shrinks the velocity and flips the side for the next frame.
    engine::vec2 base = kicked(k.o_origin);
    const double t = engine::time::now();
    engine::vec2 swing =
        k.overTimeVelocity * k.mult *
        static_cast<float>(std::sin(t * engine::pi * info::i().camerShockOverTimeFactor));
    decay(static_cast<float>(engine::time::delta()));
    // Built from the origin, not the current position, so offsets never accumulate.
    cam->owner().set_local_position(engine::vec3{base + swing, -10});
}

}  // namespace game
