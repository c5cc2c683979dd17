/*
 * Turns a unit's death into a posted result. The marker subscribes to its unit's kill event,
 * copies the facts of the death when it fires, and posts a callback that later tells the flow
 * service. Level objects enter the battle's list when created and leave it when destroyed.
 */
#include "contracts/gain.hpp"

#include <algorithm>

#include "contracts/battle.hpp"
#include "contracts/results.hpp"
#include "contracts/services.hpp"
#include "contracts/unit_contract.hpp"
#include "engine/core/object.hpp"

namespace game {

void gain::on_create() {
    unit_contract* u = owner().get_component<unit_contract>();
    unit = engine::handle<unit_contract>(u);
    if (!u) return;
    // The marker may go before its unit does; the handle keeps the callback from reaching a
    // marker that is gone.
    engine::handle<gain> self(this);
    subscription_ = u->on_killed.subscribe([self] {
        gain* g = self.get();
        if (!g) return;
        if (unit_contract* dying = g->unit.get())
            g->death = {dying->head_position(), dying->world_bounds(), dying->was_last_head_shot()};
        results::post([self] {
            // Resolved again, because the marker may also go between the kill and this call.
            if (gain* told = self.get()) services::flow().gainInstance(*told);
        });
    });
}

void gain::on_destroy() {
    // Tokens start at 1, so 0 means nothing was subscribed.
    if (unit_contract* u = unit.get(); u && subscription_ != 0)
        u->on_killed.unsubscribe(subscription_);
    subscription_ = 0;
}

std::vector<engine::handle<gameo>>& gameo::all() { return battle::gameos(); }

void gameo::on_create() { battle::gameos().emplace_back(this); }

void gameo::on_destroy() {
    // An erase would shift the later entries during a removal of all.
    if (battle::isRemoveAllGameos()) return;
    engine::handle<gameo> self(this);
    auto& list = battle::gameos();
    if (auto it = std::find(list.begin(), list.end(), self); it != list.end()) list.erase(it);
}

}  // namespace game
