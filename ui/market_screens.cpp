/*
 * Routes calls on a screen name to the form behind it, and opens the market's screens by text
 * name. show(), hide() and write() go through find() and do nothing when it returns null. open()
 * first has king enter the store or the enemies screen, then chooses an item and shows its box.
 * install() hands services the object that announces new enemy kinds.
 */
#include "ui/market_screens.hpp"

#include "contracts/item_type.hpp"
#include "contracts/services.hpp"
#include "engine/anim/anim_controller.hpp"
#include "game/king.hpp"
#include "ui/form.hpp"
#include "ui/form_buy.hpp"
#include "ui/form_enemy.hpp"
#include "ui/form_market.hpp"
#include "ui/form_upgrade.hpp"
#include "ui/form_viewer.hpp"

namespace game::market_screens {

form* find_own(screen s) {
    switch (s) {
        case screen::form_market:
            return form::getForm<form_market>();
        case screen::form_buy:
            return form::getForm<form_buy>();
        case screen::form_upgrade:
            return form::getForm<form_upgrade>();
        case screen::form_enemy:
            return form::getForm<form_enemy>();
        case screen::form_viewer:
            return form::getForm<form_viewer>();
        default:
            return nullptr;
    }
}

form* find(screen s) {
    // A market form that getForm() does not find is looked up in services::screens() too, like the
    // screens find_own() has no case for.
    if (form* f = find_own(s)) return f;
    return services::screens().find(s);
}

void show(screen s) {
    if (form* f = find(s)) f->show();
}

void hide(screen s) {
    if (form* f = find(s)) f->hide();
}

void write(screen s, const std::string& key, const std::any& value) {
    if (form* f = find(s)) f->write(key, value);
}

namespace {
std::shared_ptr<itemType> first_of(const std::vector<std::shared_ptr<itemType>>& list,
                                   bool (*fits)(const itemType&)) {
    for (const auto& it : list)
        if (fits(*it)) return it;
    return nullptr;
}
}  // namespace

bool open(const std::string& which) {
    king* k = king::local().get();
    if (!k) return false;
    if (which == "market" || which == "buy" || which == "upgrade") {
        k->_store();
        if (which == "market") return true;
        auto it =
            which == "buy"
                ? first_of(form_market::notEnemies(),
                           [](const itemType& i) { return i.status() == item_status::unlocked; })
                : first_of(form_market::notEnemies(), [](const itemType& i) {
                      return i.group == item_groups::weabon && i.selected;
                  });
        // Set before show(), because form_upgrade::show() refreshes from it at once. It is null
        // when no item fits, and that refresh then changes nothing.
        king::currentOpenedItem() = it;
        show(which == "buy" ? screen::form_buy : screen::form_upgrade);
        return true;
    }
    if (which == "enemies") {
        k->_enemies();
        return true;
    }
    if (which == "viewer") {
        k->_enemies();
        auto it = first_of(form_enemy::enemies(), [](const itemType& i) {
            return i.status() != item_status::blocked && i.status() != item_status::soon;
        });
        king::currentOpenedItem() = it;
        show(screen::form_viewer);
        // form_viewer takes its item through write(), so setting currentOpenedItem() is not
        // enough; `it` has the exact shared_ptr type that write() casts to.
        write(screen::form_viewer, "item", it);
        return true;
    }
    return false;
}

namespace {
// The announcement of a new enemy kind, for the spawner.
class market_purchases final : public purchases_service {
public:
    outcome showNewUnit(itemType* item) override {
        // When king declines the announcement nothing plays, and the outcome is still done.
        if (!king::announceNewUnit(item)) return outcome::done;
        // Only the animation trigger is fired; show() is not called, so this leaves the backdrop
        // as it is.
        if (form* viewer = find(screen::form_viewer))
            if (auto* anim = viewer->owner().get_component<engine::anim_controller>())
                anim->set_trigger("anim");
        return outcome::done;
    }
};
}  // namespace

void install() {
    // Static, because services is given a pointer that has to stay valid after this returns.
    static market_purchases service;
    services::install(&service);
}

}  // namespace game::market_screens
