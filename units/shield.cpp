#include "units/shield.hpp"

#include <algorithm>

#include "engine/core/object.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "units/enemy_weapon_common.hpp"
#include "units/fading.hpp"
#include "units/unit_with_props.hpp"

namespace game {

namespace {

constexpr float wreck_wait = 7;
constexpr float wreck_fade = 1;
constexpr int speed_prop = static_cast<int>(unit_prop::speed);

game::clip_player* clips_of(unit& u) {
    if (game::clip_player* p = u.clip_player.get()) return p;
    return u.owner().get_component<game::clip_player>();
}

}  // namespace

void shield::on_start() {
    unit::on_start();
    set_up();
}

void shield::set_up() {
    if (set_up_) return;
    set_up_ = true;
    rb = owner().get_component_in_children<engine::rigidbody>(true);
    colliders.clear();
    for (auto* c : owner().get_components_in_children<engine::collider>())
        if (c->enabled()) colliders.emplace_back(c);
    engine::object* above = owner().parent();
    unit* carrier = above ? above->get_component_in_parent<unit>() : nullptr;
    myMan = carrier;
    if (!carrier) return;
    carrier->embed.emplace_back(this);
    for (auto& h : colliders)
        if (auto* c = h.get()) c->owner().set_layer(carrier->owner().layer());
    engine::handle<shield> self(this);
    carrier_killed_ = carrier->on_killed.subscribe([self] {
        if (shield* s = self.get(); s && !s->is_killed) {
            s->drop();
            // Nobody carries it any more: it goes with its carrier's body.
            fading::CreateSimple(s->owner(), wreck_wait, wreck_fade).activate();
        }
    });
    // Only the base changes: the carrier walks slower from the next change of its speed factor
    // (a freeze or its end), not at once.
    carrier->set_factor_orange(speed_prop, decSpeed);
    if (game::clip_player* player = clips_of(*carrier)) {
        for (const auto& h : newTable) {
            if (!h) continue;
            auto& table = player->table;
            auto same = std::find_if(table.begin(), table.end(),
                                     [&](const auto& x) { return x && x->name == h->name; });
            if (same != table.end()) {
                origins.push_back(*same);
                table.erase(same);
            }
            table.push_back(h);
        }
    }
}

void shield::drop() {
    if (dropped_) return;
    dropped_ = true;
    if (auto* body = rb.get()) {
        body->set_kind(engine::body_type::dynamic);
        body->set_simulated(true);
    }
    owner().set_parent(nullptr);
    const int out = enemy_weapon::out_not_self_layer();
    for (auto& h : colliders)
        if (auto* c = h.get()) c->owner().set_layer(out);
}

void shield::restore_clips() {
    unit* carrier = myMan.get();
    if (!carrier || carrier->is_killed) return;
    if (game::clip_player* player = clips_of(*carrier)) {
        auto& table = player->table;
        for (const auto& h : newTable) {
            if (!h) continue;
            // A freeze gives the carrier its own copy of a shared header, so the swapped-in
            // one is found by name, not by identity.
            auto mine = std::find_if(table.begin(), table.end(), [&](const auto& x) {
                return x && x->name == h->name &&
                       std::find(origins.begin(), origins.end(), x) == origins.end();
            });
            if (mine != table.end()) table.erase(mine);
            auto back = std::find_if(origins.begin(), origins.end(),
                                     [&](const auto& x) { return x && x->name == h->name; });
            if (back != origins.end()) table.push_back(*back);
        }
    }
    // The slower base stays with the carrier after the shield is gone.
}

void shield::kill() {
    if (is_killed) return;
    unit::kill();
    drop();
    restore_clips();
    fading::CreateSimple(owner(), wreck_wait, wreck_fade).activate();
}

void shield::on_destroy() {
    if (unit* carrier = myMan.get(); carrier && carrier_killed_ != 0)
        carrier->on_killed.unsubscribe(carrier_killed_);
    unit::on_destroy();
}

}  // namespace game
