/*
 * Filters the controller's items down to the UNIT group, sorts them and clones one tile for each
 * from a template. The sorted list is kept with the game state while the tiles belong to the form;
 * the two are matched by index, so their orders must agree. Showing the form or clicking a tile
 * reads the item's status again, which decides the lock, the texts and the tap message.
 */
#include "ui/form_enemy.hpp"

#include <algorithm>

#include "contracts/item_type.hpp"
#include "engine/core/object.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/scene.hpp"
#include "engine/log/log.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_text.hpp"
#include "game/king.hpp"
#include "ui/locked_tap.hpp"
#include "ui/market_layout.hpp"
#include "ui/market_parts.hpp"
#include "ui/market_screens.hpp"

namespace game {

using namespace market_parts;

std::vector<std::shared_ptr<itemType>> form_enemy::enemy_order(
    const std::vector<std::shared_ptr<itemType>>& items) {
    std::vector<std::shared_ptr<itemType>> out;
    for (const auto& it : items)
        if (it && it->group == item_groups::UNIT) out.push_back(it);
    // Kinds still to come first, then the latest to the earliest.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        // Negative unlock_at values go ahead of the rest and tie among themselves, so the stable
        // sort keeps their incoming order: 3, -1, 8 becomes -1, 8, 3.
        bool a_late = a->unlock_at < 0, b_late = b->unlock_at < 0;
        if (a_late != b_late) return a_late;
        return !a_late && a->unlock_at > b->unlock_at;
    });
    return out;
}

void form_enemy::item::find(engine::object& o) {
    tile = engine::handle<engine::object>(&o);
    nameText = label_under(o.find_child("Text"));
    unlockAtText = label_under(o.find_child("selected"));
    button = engine::handle<engine::ui_button>(o.get_component<engine::ui_button>());
    locked = engine::handle<engine::object>(o.find_child("lock"));
}

void form_enemy::item::setFrom(const std::shared_ptr<itemType>& it) {
    shown = it;
    if (!it) return;
    set_picture(tile.get(), it->icon);
    item_status st = it->status();
    // Both states lock the tile but read differently: a blocked kind with unlock_at 7 keeps its
    // name and adds "lvl 7", while a soon one hides its name behind "Soon".
    bool lock = st == item_status::blocked || st == item_status::soon;
    set_active(locked, lock);
    set_text(nameText, st == item_status::soon ? "Soon" : it->shownName);
    set_text(unlockAtText,
             st == item_status::blocked ? "lvl " + std::to_string(it->unlock_at) : "");
    engine::ui_button* b = button.get();
    if (!b) return;
    b->interactable = !lock;
    locked_tap::on(b->owner()).says = st == item_status::soon ? "coming soon"
                                      : st == item_status::blocked
                                          ? locked_tap::opens_at_text(it->unlock_at, "meet it")
                                          : "";
    // Listeners are rebuilt with each fill, so a tile never calls twice.
    b->remove_all_listeners();
    b->add_listener(&king::globalButtonClick);
    // Capturing this holds up as myItems grows, because the vector moves shared pointers and not
    // the entries themselves.
    b->add_listener([this] {
        if (shown && shown->status() == item_status::unlocked) {
            king::currentOpenedItem() = shown;
            market_screens::show(screen::form_viewer);
            market_screens::write(screen::form_viewer, "item", shown);
        }
        setFrom(shown);
    });
}

void form_enemy::init() {
    // Both getForm and on_create call init, so without this guard a second call would clone every
    // tile again.
    if (inited) return;
    inited = true;
    enemies() = enemy_order(king::items());
    engine::object* tile = market_layout::tile_template(owner(), *this);
    if (!tile) return;
    engine::object* content = tile->parent();
    for (const auto& it : enemies()) {
        engine::object& copy = engine::instantiate(*tile, content);
        auto entry = std::make_shared<item>();
        entry->find(copy);
        entry->setFrom(it);
        myItems.push_back(std::move(entry));
    }
    market_layout::finish_tiles(*tile);
}

void form_enemy::show() {
    form::show();
    refresh();
}

void form_enemy::refresh() {
    // Bounded by both lists, since without a tile template myItems stays empty while enemies() is
    // filled.
    for (std::size_t k = 0; k < myItems.size() && k < enemies().size(); ++k)
        myItems[k]->setFrom(enemies()[k]);
}

}  // namespace game
