#include "ui/form_market.hpp"

#include <algorithm>

#include "contracts/item_type.hpp"
#include "engine/core/object.hpp"
#include "engine/core/prefab.hpp"
#include "engine/log/log.hpp"
#include "engine/ui/ui_rect.hpp"
#include "game/king.hpp"
#include "ui/market_layout.hpp"
#include "ui/market_parts.hpp"
#include "ui/sub_market_item.hpp"

namespace game {

std::vector<std::shared_ptr<itemType>> form_market::market_order(
    const std::vector<std::shared_ptr<itemType>>& items) {
    std::vector<std::shared_ptr<itemType>> out;
    for (const auto& it : items)
        if (it && it->group != item_groups::UNIT && !it->hide) out.push_back(it);
    // Items still to come (a negative unlock level) go after everything else.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        bool a_late = a->unlock_at < 0, b_late = b->unlock_at < 0;
        // Just one of the two is late here, and it sorts after the other: unlock levels 3, -1, 1
        // come out as 1, 3, -1.
        if (a_late != b_late) return b_late;
        // Two late items compare as equal, so the stable sort leaves them in catalogue order.
        return !a_late && a->unlock_at < b->unlock_at;
    });
    return out;
}

void form_market::init() {
    if (inited) return;
    inited = true;
    notEnemies() = market_order(king::items());
    engine::object* tile = market_layout::tile_template(owner(), *this);
    if (!tile) return;
    engine::object* content = tile->parent();
    for (const auto& it : notEnemies()) {
        engine::object& copy = engine::instantiate(*tile, content);
        auto* item = copy.get_component<sub_marketItem>();
        if (!item) item = &copy.add_component<sub_marketItem>();
        item->find_controls();
        item->m_item = it;
        myItems.emplace_back(item);
    }
    market_layout::finish_tiles(*tile);
}

void form_market::show() {
    // Opened afresh, the market shows its cards closed; back from the enemy list or a box
    // over it, it is as it was left.
    if (!returning())
        if (engine::object* open = currentOnClickObj.get()) {
            market_parts::set_active(open, false);
            currentOnClickObj = {};
        }
    form::show();
    refresh();
}

void form_market::refresh() {
    // The market covers the status bar, so it carries its own gold counter.
    market_parts::set_text(market_parts::label_under(owner().find_child("gold")),
                           std::to_string(king::gold()));
    for (std::size_t k = 0; k < myItems.size() && k < notEnemies().size(); ++k)
        if (sub_marketItem* tile = myItems[k].get()) tile->setFrom(notEnemies()[k]);
}

}  // namespace game
