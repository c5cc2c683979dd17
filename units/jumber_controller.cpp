#include "units/jumber_controller.hpp"

#include <algorithm>
#include <cmath>

#include "contracts/info.hpp"
#include "contracts/weabon.hpp"
#include "engine/anim/clip_animation.hpp"
#include "engine/core/object.hpp"
#include "engine/time/clock.hpp"
#include "engine/time/random.hpp"
#include "units/clip_player.hpp"
#include "units/unit_with_props.hpp"

namespace game {

void jumber_controller::on_create() {
    enemy_controller::on_create();
    start_posx = owner().position().x;
}

void jumber_controller::on_start() {
    enemy_controller::on_start();
    // The spawner places the unit after it was created, so the walk starts from here.
    start_posx = owner().position().x;
}

void jumber_controller::reach_target() {
    is_moving = false;
    play("reach");
}

void jumber_controller::move() {
    if (jumping_ > 0) {
        // Walking on under the leap; asking for "move" now would cut the jump clip short.
        is_moving = true;
        step_walk(-1);
        return;
    }
    enemy_controller::move();
}

void jumber_controller::jump() {
    if (jumping_ > 0) return;
    play("jump");
    unit_with_props* u = unit.get();
    game::clip_player* p = u ? u->clip_player.get() : nullptr;
    const clip_header* h = p ? p->find_header("jump") : nullptr;
    engine::clip_animation* a = p ? p->_animation.get() : nullptr;
    float longest = 0;
    if (h && a)
        for (const std::string& c : h->clips)
            longest = std::max(longest, a->length(c) / h->speed());
    jumping_ = longest;
}

void jumber_controller::step_back() {
    is_moving = true;
    play("back");
    step_walk(1);
    status("back");
    timer = 1;
}

void jumber_controller::on_fixed_update() {
    unit_with_props* u = unit.get();
    if (!u || u->is_killed) return;
    auto dt = static_cast<float>(engine::game_clock::fixed_delta);
    if (stunned(freeze, dt) || stunned(freezeFromSpell, dt)) return;
    animate(true);
    float r1 = engine::random::value(), r2 = engine::random::value();
    timer = std::max(0.0f, timer - dt * reload_factor());
    jumping_ = std::max(0.0f, jumping_ - dt);

    game::unit* t = target();
    if (!t || t->is_killed) {
        move();
        return;
    }
    float d = info::distance(*u, *t);
    engine::vec3 near = t->bounds().closest_point(u->bounds().center);
    float h = 0.5f * std::fabs(start_posx - near.x);
    float f = h > 0 ? 1 - std::fabs(d - h) / h : 0;
    bool stepped = false;
    if (r1 * f > 0.5f && r1 * f > r2 * f) jump();
    // Only an approaching unit dodges back (one in range would keep breaking its own attack),
    // and not in mid-leap, which the back clip would cut short.
    if (d > u->range && jumping_ <= 0 && r2 * f > 0.5f && r2 * f > r1 * f) {
        step_back();
        stepped = true;
    }
    if (d > u->range) {
        // A step back is a step of its own; walking on in the same step would undo it.
        if (stepped) return;
        move();
        status("move");
        return;
    }
    // A unit left in "back" inside its range (the target came closer) starts its rhythm here.
    if (status() == "move" || status() == "back") {
        reach_target();
        status("rt timer first attack");
        timer = u->first_attack;
    }
    if (status().rfind("rt", 0) != 0) return;
    attack_cycle(dt, true, false);
}

}  // namespace game
