// The economy of the controller: gold paid for kills, buying and upgrading items, opening the
// market and the enemy screen, and the first showing of an enemy kind.

#include "contracts/info.hpp"
#include "contracts/services.hpp"
#include "engine/core/object.hpp"
#include "engine/log/log.hpp"
#include "engine/store/prefs.hpp"
#include "engine/time/clock.hpp"
#include "game/king.hpp"
#include "game/market_calls.hpp"
#include "game/pref_keys.hpp"
#include "game/progress_store.hpp"

namespace game {

namespace ms = market_screens;

void king::setGoldGain(int i) {
    goldEarned() = add_saturated(goldEarned(), i);
    gold() = add_saturated(gold(), i);
    services::screens().refresh_all_shown();
}

void king::_store() { services::screens().show(screen::form_market); }

void king::_enemies() { services::screens().show(screen::form_enemy); }

void king::_cancelPurchase() { services::screens().hide(screen::form_buy); }

void king::_okUpgrade() { services::screens().hide(screen::form_upgrade); }

void king::_confirmPurchase() {
    std::shared_ptr<itemType> item = currentOpenedItem();
    if (!item) {
        engine::log::error("nothing to buy", this);
        return;
    }
    if (gold() < item->cost) {
        ms::tip("no enough coins");
        return;
    }
    ms::tip("yes you bought " + item->shownName, false);
    ms::effect("effects/firew");
    ms::sound("buy");
    adTimer() += info::i().aDS_Show_Set.buy_item;
    // The last text written is the one the tool tip shows, whatever was bought.
    ms::tip("yes new weabon owned");
    {
        // The item and the gold paid for it are saved together or not at all.
        engine::prefs::transaction one_commit;
        setItemCount(*item, 1);
        purchases().push_back({item->name, item->cost, 0, engine::time::get().real_time()});
        dontReportThisGold() = true;
        gold() = add_saturated(gold(), -static_cast<long long>(item->cost));
        setGold(gold());
        dontReportThisGold() = false;
    }
    currentOpenedItem() = nullptr;
    services::screens().hide(screen::form_buy);
}

void king::_upgradeCurrentItem() {
    std::shared_ptr<itemType> item = currentOpenedItem();
    if (!item) {
        engine::log::error("nothing to upgrade", this);
        return;
    }
    int u = item->currentUpgrade();
    const auto& steps = item->upgradeConfig->steps;
    // The box only offers a step that exists; a stale press after the last one does nothing.
    if (u < 0 || u >= static_cast<int>(steps.size())) return;
    int price = steps[static_cast<std::size_t>(u)].cost;
    if (gold() < price) {
        ms::tip("not enough coins");
        return;
    }
    {
        // The gold paid and the step bought are saved together or not at all.
        engine::prefs::transaction one_commit;
        setGold(add_saturated(gold(), -static_cast<long long>(price)));
        ms::tip("yes upgrade complete!!");
        adTimer() += info::i().aDS_Show_Set.upgradeItem;
        setItemUpg(*item, u + 1);
    }
    upgrades().push_back({item->name, price, u + 1, engine::time::get().real_time()});
    services::screens().write(screen::form_upgrade, "upgraded", true);
    services::screens().refresh_all_shown();
}

bool king::announceNewUnit(itemType* unitItem) {
    if (!unitItem || !unitItem->isNew) return false;
    if (unitItem->group != item_groups::UNIT && unitItem->group != item_groups::ULTRA) return false;
    // The viewer shows the catalogue's own record, so later refreshes see the same item.
    std::shared_ptr<itemType> shared;
    for (const auto& it : items())
        if (it.get() == unitItem) shared = it;
    currentOpenedItem() = shared;
    unitItem->isNew = false;
    progress_store().set(std::string(prefKeys::itemAnnounced) + unitItem->name, 0);
    if (!isPause()) _pause();
    ms::sound("newUnit");
    isCurrentShowEnemyPausing() = true;
    services::screens().show(screen::form_viewer);
    if (shared) services::screens().write(screen::form_viewer, "item", shared);
    return true;
}

}  // namespace game
