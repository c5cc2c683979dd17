#include "weapons/launch.hpp"

#include <cmath>

#include "engine/core/object.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/time/clock.hpp"
#include "weapons/arrow.hpp"
#include "weapons/bow.hpp"

namespace game {

namespace {

// A body's centre of mass where its object is now: a body on the string follows its object
// only at the next physics step, and a loosed body starts from its object.
engine::vec2 centre_now(const engine::rigidbody& rb) {
    engine::vec2 local = engine::rotate(rb.world_center_of_mass() - rb.position(), -rb.rotation());
    const engine::object& o = rb.owner();
    float turn = engine::angle_of(o.world_matrix().direction({1, 0}));
    return o.position().xy() + engine::rotate(local, turn);
}

}  // namespace

engine::vec2 launch::after_steps(int n) const {
    float t = step * static_cast<float>(n);
    float fall = gravity * step * step * static_cast<float>(n) * static_cast<float>(n + 1) / 2;
    return from + velocity * t - engine::vec2{0, fall};
}

std::optional<launch> launch::of(const bow& b) {
    if (b.loaded_arrows.empty()) return std::nullopt;
    // The centre arrow of a fan: the one nocked at i = 0.
    std::size_t centre = static_cast<std::size_t>(b.extra);
    if (centre >= b.loaded_arrows.size()) centre = 0;
    const arrow* a = b.loaded_arrows[centre].get();
    if (!a || !a->rbs[0] || !a->rbs[1]) return std::nullopt;
    const engine::rigidbody& shaft = *a->rbs[0];
    const engine::rigidbody& head = *a->rbs[1];
    float mass = shaft.mass() + head.mass();
    if (mass <= 0) return std::nullopt;
    launch l;
    l.from = (centre_now(shaft) * shaft.mass() + centre_now(head) * head.mass()) / mass;
    engine::vec2 forward = head.owner().world_matrix().direction({0, 1}).normalized();
    l.velocity = forward * (b.impulse_per_pull() * b.current_pull / mass);
    const engine::physics_world* world = engine::physics_world::of(b.owner_scene());
    float g = world ? -world->gravity().y : 9.81f;
    // Each part falls with its own scale; the centre of mass with their weighted mean.
    l.gravity =
        g * (shaft.mass() * shaft.gravity_scale() + head.mass() * head.gravity_scale()) / mass;
    l.step = static_cast<float>(engine::game_clock::fixed_delta);
    return l;
}

}  // namespace game
