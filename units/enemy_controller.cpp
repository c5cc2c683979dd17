/*
 * Drives one enemy by fixed steps. Each step first spends any stun, then checks whether the enemy
 * must be brought into view, then counts the timer down and walks, makes room or runs the attack
 * cycle. The unit's life_state picks the branch: "move" while walking, names beginning with "rt"
 * once it fights. The target is kept in the weapon, so on_start() has to find the weapon before
 * setting the target.
 */
#include "units/enemy_controller.hpp"

#include <algorithm>
#include <any>
#include <cmath>

#include "contracts/battle.hpp"
#include "contracts/data.hpp"
#include "contracts/info.hpp"
#include "contracts/weabon.hpp"
#include "engine/anim/clip_animation.hpp"
#include "engine/core/object.hpp"
#include "engine/render/camera.hpp"
#include "engine/time/clock.hpp"
#include "engine/time/random.hpp"
#include "units/clip_player.hpp"
#include "units/unit_with_props.hpp"

namespace game {

// status() returns a reference, so its answer for a missing unit needs a string that outlives the
// call.
const std::string enemy_controller::empty_;

game::unit* enemy_controller::target() const {
    const game::weabon* w = weabon.get();
    return w ? w->target.get() : nullptr;
}

void enemy_controller::target(game::unit* t) {
    if (game::weabon* w = weabon.get()) w->target = engine::handle<game::unit>(t);
}

const std::string& enemy_controller::status() const {
    const unit_with_props* u = unit.get();
    return u ? u->life_state : empty_;
}

void enemy_controller::status(const std::string& s) {
    if (unit_with_props* u = unit.get()) u->life_state = s;
}

iweabon* enemy_controller::arms() const { return dynamic_cast<iweabon*>(weabon.get()); }

void enemy_controller::play(const std::string& clip) {
    unit_with_props* u = unit.get();
    if (!u) return;
    if (game::clip_player* p = u->clip_player.get()) p->playClip(clip);
}

void enemy_controller::animate(bool on) {
    unit_with_props* u = unit.get();
    game::clip_player* p = u ? u->clip_player.get() : nullptr;
    if (!p) return;
    if (engine::clip_animation* a = p->_animation.get(); a && a->enabled() != on)
        a->set_enabled(on);
}

bool enemy_controller::stunned(float& stun, float dt) {
    // With steps of 0.02, a stun of 0.05 falls to 0.03, then 0.01, and ends on the third step, so
    // two steps are lost.
    if (stun <= dt) {
        // A remainder shorter than a step would read as a stun that never ends.
        stun = 0;
        return false;
    }
    stun = std::max(0.0f, stun - dt);
    animate(false);
    return true;
}

float enemy_controller::reload_factor() const {
    const unit_with_props* u = unit.get();
    return u ? (*u)[unit_prop::reload] : 1;
}

void enemy_controller::on_create() {
    unit = engine::handle<unit_with_props>(owner().get_component<unit_with_props>());
}

void enemy_controller::on_start() {
    weabon = engine::handle<game::weabon>(owner().get_component<game::weabon>());
    target(dynamic_cast<game::unit*>(battle::castle().get()));
}

void enemy_controller::on_disable() { play("idle"); }

void enemy_controller::step_walk(float direction) {
    unit_with_props* u = unit.get();
    if (!u) return;
    auto dt = static_cast<float>(engine::game_clock::fixed_delta);
    // At speed 2, factor 0.5 and a step of 0.02 seconds the unit moves 0.02 units.
    engine::vec2 step = owner().right() * (direction * dt * u->speed * (*u)[unit_prop::speed]);
    owner().set_position(owner().position() + engine::vec3{step, 0});
}

void enemy_controller::move() {
    is_moving = true;
    play("move");
    step_walk(-1);
}

void enemy_controller::reach_target() {
    is_moving = false;
    play("reach");
    owner().send_message("on_reach_target", std::any(engine::handle<game::unit>(target())));
}

void enemy_controller::attack_offset() {
    // With late loading authored, attack_cycle() loads nearer the blow instead.
    if (!use_reload_proj_at)
        if (iweabon* w = arms()) w->load();
    play("attack");
}

void enemy_controller::attack() {
    if (iweabon* w = arms()) w->attack();
}

void enemy_controller::attack_cycle(float dt, bool load_on_windup, bool late_load) {
    // The unit is not checked here; the caller must have done so.
    unit_with_props& u = *unit;
    auto wind_up = [&] {
        if (load_on_windup) {
            if (iweabon* w = arms()) w->load();
            play("attack");
        } else {
            attack_offset();
        }
    };
    // The blocks follow each other without else, so a wind-up shorter than a step passes straight
    // on to the blow. With a first delay of 1, a wind-up of 0.5, a reload of 2, no spread and a
    // reload factor of 1, wind-ups begin near 1 and 3.5 seconds and blows land near 1.5 and 4.
    if (status() == "rt timer first attack" && timer < dt) {
        wind_up();
        timer = u.attack_offset;
        status("rt timer attack offset");
    }
    if (status() == "rt timer attack offset" && timer < dt) {
        attack();
        timer = u.reload;
        if (late_load) timer_to_reload = u.reload;
        status("rt reload");
    }
    if (status() == "rt reload" && timer < dt) {
        status("rt timer attack offset");
        // The spread touches only the wind-ups after a reload: 0.5 with a reload_effacti of 0.2
        // gives 0.4 to 0.6.
        timer = u.attack_offset * (1 + engine::random::range(-1.0f, 1.0f) * u.reload_effacti);
        wind_up();
    }
    // For a wind-up of 1 and a fraction of 0.3, load() is called on each step from about 0.3
    // before the blow until the blow.
    if (late_load && use_reload_proj_at && status() == "rt timer attack offset" &&
        timer < dt + reload_proj_at * u.attack_offset)
        if (iweabon* w = arms()) w->load();
}

bool enemy_controller::in_reach() const {
    const unit_with_props* u = unit.get();
    if (!u || !engine::camera::main()) return true;
    const bounds view = info::world_rect(), b = u->bounds();
    // Only the left and right edges count; height is ignored.
    return b.max().x <= view.max().x && b.min().x >= view.min().x;
}

void enemy_controller::come_into_reach() {
    if (in_reach()) {
        if (is_moving) play("idle");
        is_moving = false;
        return;
    }
    is_moving = true;
    play("move");
    // in_reach() answers true without a unit, so u is set by this point.
    unit_with_props* u = unit.get();
    if (u->speed * (*u)[unit_prop::speed] > 0) {
        step_walk(-1);
        return;
    }
    // A unit that cannot walk at all (no speed, or a factor of 0) still comes in, at the pace
    // of its base speed or of one unit a second.
    auto dt = static_cast<float>(engine::game_clock::fixed_delta);
    owner().set_position(owner().position() -
                         engine::vec3{owner().right() * (dt * std::max(u->speed, 1.0f)), 0});
}

bool enemy_controller::stalled(float dt) {
    // Once it is being brought in, it comes all the way.
    if (bringing_in_ && !in_reach()) return true;
    bringing_in_ = false;
    const float x = owner().position().x;
    // Closer means a smaller x. Approaching, fighting or being in reach each clears the count;
    // otherwise, at 0.02 seconds a step, about 150 steps pass before the enemy is brought in.
    // Stunned steps return before this call and do not count.
    const bool closer = x < last_x_;
    last_x_ = x;
    if (closer || status().rfind("rt", 0) == 0 || in_reach()) {
        stalled_for_ = 0;
        return false;
    }
    stalled_for_ += dt;
    bringing_in_ = stalled_for_ > stall_limit;
    return bringing_in_;
}

bool enemy_controller::crowded() const {
    const unit_with_props* u = unit.get();
    if (!u) return false;
    const bounds mine = u->distance_bounds();
    // A half-width of 0.5 gives a room of 0.8; the floor of 0.2 serves very narrow units.
    const float room = std::max(0.2f, spacing * 2 * mine.extents.x);
    for (const auto& h : data::units()) {
        const unit_contract* other = h.get();
        if (!other || other == u || other->killed() || other->space_layer() != u->space_layer())
            continue;
        const auto* c = other->owner().get_component<enemy_controller>();
        // Only enemies already in their attack rhythm count, so those still walking do not crowd
        // one another.
        if (!c || c->target() != target() || c->status().rfind("rt", 0) != 0) continue;
        if (std::abs(other->distance_bounds().center.x - mine.center.x) < room) return true;
    }
    return false;
}

bool enemy_controller::make_room(const game::unit& t) {
    unit_with_props* u = unit.get();
    if (!u || !crowded()) return false;
    const engine::vec3 before = owner().position();
    // The step is taken first and judged at the new position. A failed try puts the unit back, and
    // reach_target(), next in the caller, clears the walking state that move() set.
    move();
    const bool past = u->distance_bounds().center.x < t.distance_bounds().max().x;
    if (past || info::distance(*u, t) > u->range) {
        owner().set_position(before);
        return false;
    }
    return true;
}

void enemy_controller::on_fixed_update() {
    unit_with_props* u = unit.get();
    if (!u || u->is_killed) return;
    auto dt = static_cast<float>(engine::game_clock::fixed_delta);
    // The second stun is not counted while the first lasts, so they add up: 1 and 2 seconds hold
    // for about 3. The attack timer stands still meanwhile.
    if (stunned(freeze, dt) || stunned(freezeFromSpell, dt)) return;
    animate(true);
    if (abandoned || stalled(dt)) {
        come_into_reach();
        return;
    }
    timer = std::max(0.0f, timer - dt * reload_factor());

    game::unit* t = target();
    if (!t || t->is_killed) {
        move();
        return;
    }
    if (info::distance(*u, *t) > u->range) {
        move();
        // This drops any rhythm under way, so on its next arrival the enemy starts again from the
        // first delay.
        status("move");
        if (game::weabon* w = weabon.get(); w && w->is_essential_toload() && timer_to_reload < dt)
            if (iweabon* a = arms()) a->load();
        return;
    }
    if (status() == "move" && make_room(*t)) return;
    if (status() == "move") {
        reach_target();
        status("rt timer first attack");
        timer = u->first_attack;
    }
    // Any other life_state holds back the attack.
    if (status().rfind("rt", 0) != 0) return;
    attack_cycle(dt, false, true);
}

}  // namespace game
