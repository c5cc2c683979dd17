#include "game/gain.hpp"

#include <algorithm>

#include "engine/core/object.hpp"
#include "game/king.hpp"
#include "game/unit_contract.hpp"

namespace game {

void gain::on_create() {
    unit_contract* u = owner().get_component<unit_contract>();
    unit = engine::handle<unit_contract>(u);
    if (!u) return;
    // The marker may go before its unit does; the handle keeps the callback from reaching a
    // marker that is gone.
    engine::handle<gain> self(this);
    subscription_ = u->on_killed.subscribe([self] {
        if (gain* g = self.get()) king::gainInstance(*g);
    });
}

void gain::on_destroy() {
    if (unit_contract* u = unit.get(); u && subscription_ != 0)
        u->on_killed.unsubscribe(subscription_);
    subscription_ = 0;
}

std::vector<engine::handle<_Gameo>>& _Gameo::all() { return king::_Gameos; }

void _Gameo::on_create() { king::_Gameos.emplace_back(this); }

void _Gameo::on_destroy() {
    if (king::isRemoveAllGameos) return;
    engine::handle<_Gameo> self(this);
    auto& list = king::_Gameos;
    if (auto it = std::find(list.begin(), list.end(), self); it != list.end()) list.erase(it);
}

}  // namespace game
