/*
 * Walks a worker to its machine while the worker's own enemy_controller is switched off, and lets
 * the machine's controller run from contact on. on_enable takes over that controller and hides the
 * weapon; on_disable gives both back, so a worker that gives up or loses its machine fights for
 * itself. touch_machine divides the fixed step into walking and pushing.
 */
#include "units/machine_worker.hpp"

#include <algorithm>
#include <limits>

#include "contracts/info.hpp"
#include "engine/core/object.hpp"
#include "engine/time/clock.hpp"
#include "units/clip_player.hpp"
#include "units/enemy_controller.hpp"
#include "units/unit_with_props.hpp"

namespace game {

engine::object* machine_worker::held_weapon() const {
    const unit_with_props* m = u.get();
    engine::object* o = m ? m->weabon_created_object.get() : nullptr;
    return o && !o->destroyed() ? o : nullptr;
}

void machine_worker::on_enable() {
    if (unit_with_props* m = machine.get())
        cata_controller =
            engine::handle<enemy_controller>(m->owner().get_component<enemy_controller>());
    u = engine::handle<unit_with_props>(owner().get_component<unit_with_props>());
    ec = engine::handle<enemy_controller>(owner().get_component<enemy_controller>());
    // The token is kept through a disable, so enabling again does not subscribe a second time. The
    // callback holds a handle instead of a bare pointer because the worker may be gone when it
    // runs.
    if (unit_with_props* self = u.get(); self && !killed_token_)
        killed_token_ = self->on_killed.subscribe([h = engine::handle<machine_worker>(this)] {
            if (machine_worker* w = h.get()) w->stop_machine();
        });
    if (enemy_controller* c = ec.get()) c->set_enabled(false);
    if (engine::object* w = held_weapon()) w->set_active(false);
}

void machine_worker::stop_machine() {
    // Standing still out of view, the machine would keep its level from ever ending.
    if (enemy_controller* c = cata_controller.get(); c && !c->destroyed()) {
        c->abandoned = true;
        c->set_enabled(true);
    }
}

void machine_worker::on_destroy() {
    if (unit_with_props* self = u.get(); self && killed_token_)
        self->on_killed.unsubscribe(killed_token_);
    killed_token_ = 0;
}

void machine_worker::on_disable() {
    if (enemy_controller* c = ec.get(); c && !c->destroyed()) c->set_enabled(true);
    if (engine::object* w = held_weapon()) w->set_active(true);
}

void machine_worker::on_fixed_update() {
    unit_with_props* m = machine.get();
    if (!m || m->owner().destroyed()) {
        set_enabled(false);
        return;
    }
    unit_with_props* self = u.get();
    if (!self || self->is_killed) return;
    float mx = m->owner().position().x;
    if (!touch_machine) {
        // A worker that cannot get to its machine leaves it and fights on foot.
        const float d = info::distance(*self, *m);
        // Only a new nearest distance resets the time. With closest_ at 4, a worker knocked back
        // to 6 keeps adding time until it is nearer than 4.
        away_for_ =
            d < closest_ ? 0 : away_for_ + static_cast<float>(engine::game_clock::fixed_delta);
        closest_ = std::min(closest_, d);
        if (away_for_ > enemy_controller::stall_limit) {
            stop_machine();
            set_enabled(false);
            return;
        }
    }
    if (touch_machine) {
        if (self->clip_player) self->clip_player->playClip("cata idle");
        // The worker pushes the machine along instead of being left behind when it rolls.
        engine::vec3 p = self->owner().position();
        // Adds just the machine's travel since the last step: from 10 to 9.5 shifts the worker by
        // -0.5. machine_x_ is also stored while walking, so the first push after contact makes no
        // jump.
        self->owner().set_position(engine::vec3{p.x + mx - machine_x_, p.y, p.z});
    } else if (info::distance(*self, *m) >= info::i().catapult_worker_epsilon) {
        if (enemy_controller* c = ec.get()) c->move();
    } else {
        touch_machine = true;
    }
    machine_x_ = mx;
    if (enemy_controller* c = cata_controller.get(); c && c->enabled() != touch_machine)
        c->set_enabled(touch_machine);
}

}  // namespace game
