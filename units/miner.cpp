/*
 * Drives a stickman that travels hidden, showing only a ground effect, and surfaces to fight once
 * its target is in range. Each fixed step runs the base step, waits out a stun, counts the timer
 * down and then either walks or attacks. The text in life_state and the shared timer carry the
 * attack rhythm from step to step, and digging_ tells whether the body is still hidden.
 */
#include "units/miner.hpp"

#include <algorithm>

#include "contracts/battle.hpp"
#include "contracts/info.hpp"
#include "contracts/weabon.hpp"
#include "engine/core/object.hpp"
#include "engine/time/clock.hpp"
#include "engine/time/random.hpp"
#include "units/clip_player.hpp"
#include "units/unit_shapes.hpp"

namespace game {

// Null when there is no weapon or it doesn't offer this interface, so callers check before use.
iweabon* miner::arms() const { return dynamic_cast<iweabon*>(weabon.get()); }

void miner::play(const std::string& clip) {
    if (game::clip_player* p = clip_player.get()) p->playClip(clip);
}

void miner::on_start() {
    man::on_start();
    const miner_shape parts = resolve_miner_shape(owner());
    if (engine::object* s = parts.body) {
        shape = engine::handle<engine::object>(s);
        s->set_active(false);
    }
    if (engine::object* g = parts.ground_effect) ground_effect = engine::handle<engine::object>(g);
    if (engine::object* b = bar.get()) b->set_active(false);
    digging_ = true;
    weabon = engine::handle<game::weabon>(owner().get_component<game::weabon>());
    // Without a castle the target stays null, and on_fixed_update just keeps the miner walking.
    if (game::weabon* w = weabon.get())
        w->target = engine::handle<game::unit>(dynamic_cast<game::unit*>(battle::castle().get()));
}

// The digging bounds are set again on each step because on_fixed_update clears them to measure
// distance. With speed 2, factor 1.5 and a step of 0.02 s it goes 0.06 against its right
// direction.
void miner::move() {
    is_moving = true;
    local_bounds(dig_bounds);
    auto dt = static_cast<float>(engine::game_clock::fixed_delta);
    engine::vec2 step = owner().right() * (-dt * speed * (*this)[unit_prop::speed]);
    owner().set_position(owner().position() + engine::vec3{step, 0});
}

void miner::kill() {
    // A miner killed underground comes up to fall, or its body would vanish unseen.
    if (digging_ && !is_killed) surface();
    man::kill();
}

void miner::surface() {
    digging_ = false;
    is_moving = false;
    // Back to the stickman's own box from the bounds table.
    _sub_local_bounds.reset();
    if (engine::object* s = shape.get()) s->set_active(true);
    if (engine::object* g = ground_effect.get()) g->set_active(false);
    if (engine::object* b = bar.get()) b->set_active(true);
    play("reach");
}

// Goes from first attack to wind-up, strike, reload and wind-up again. The checks run in that
// order without else, so a phase shorter than a step can pass within the same call.
void miner::attack_cycle(float dt) {
    auto wind_up = [&] {
        if (!use_reload_proj_at)
            if (iweabon* w = arms()) w->load();
        play("attack");
    };
    if (life_state == "rt timer first attack" && timer < dt) {
        wind_up();
        timer = attack_offset;
        life_state = "rt timer attack offset";
    }
    if (life_state == "rt timer attack offset" && timer < dt) {
        if (iweabon* w = arms()) w->attack();
        timer = reload;
        life_state = "rt reload";
    }
    if (life_state == "rt reload" && timer < dt) {
        life_state = "rt timer attack offset";
        // Varies the wind-up: an offset of 0.5 with reload_effacti 0.2 lasts between 0.4 and 0.6.
        timer = attack_offset * (1 + engine::random::range(-1.0f, 1.0f) * reload_effacti);
        wind_up();
    }
    // Late loading: with offset 0.5, reload_proj_at 0.4 and a step of 0.02, load is called on each
    // step once the timer is below 0.22, until the strike.
    if (use_reload_proj_at && life_state == "rt timer attack offset" &&
        timer < dt + reload_proj_at * attack_offset)
        if (iweabon* w = arms()) w->load();
}

void miner::on_fixed_update() {
    man::on_fixed_update();
    if (is_killed || !started()) return;
    auto dt = static_cast<float>(engine::game_clock::fixed_delta);
    // The attack timer stands still during a stun. A remainder of one step or less no longer holds
    // the miner.
    if (freeze > dt) {
        freeze = std::max(0.0f, freeze - dt);
        return;
    }
    // A reload factor of 2 halves the waits.
    timer = std::max(0.0f, timer - dt * (*this)[unit_prop::reload]);
    game::weabon* w = weabon.get();
    game::unit* t = w ? w->target.get() : nullptr;
    if (!t || t->is_killed) {
        move();
        return;
    }
    // Distances are measured from the stickman's box, also while only its trail shows.
    if (digging_) _sub_local_bounds.reset();
    bool in_range = info::distance(*this, *t) <= range;
    if (!in_range) {
        move();
        life_state = "move";
        return;
    }
    // Checking digging_ too brings up a miner that starts within range and so never entered
    // "move".
    if (life_state == "move" || digging_) {
        surface();
        life_state = "rt timer first attack";
        timer = first_attack;
    }
    if (life_state.rfind("rt", 0) != 0) return;
    attack_cycle(dt);
}

}  // namespace game
