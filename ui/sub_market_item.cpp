/*
 * Fills one market tile from an item and turns taps on it into market actions. The controls are
 * looked up first, by child position or name, and kept as handles that may be empty, which is why
 * each use tests them. Filling the tile then derives its look from the item's status, and the
 * button handlers work on the item stored by that call. A handler either opens another screen,
 * after publishing the item through king, or changes the selection and has the market form
 * refresh.
 */
#include "ui/sub_market_item.hpp"

#include "contracts/info.hpp"
#include "contracts/item_type.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_text.hpp"
#include "game/king.hpp"
#include "ui/form_market.hpp"
#include "ui/locked_tap.hpp"
#include "ui/market_parts.hpp"
#include "ui/market_screens.hpp"

namespace game {

using namespace market_parts;

engine::ui_button* sub_marketItem::button() const { return mainButton.get(); }

void sub_marketItem::find_controls() {
    engine::object& o = owner();
    // The first child is taken by position, not by name, and carries both the background image and
    // the main button, so the order of the children matters here.
    if (engine::object* first = o.child_count() > 0 ? o.child(0) : nullptr) {
        back = engine::handle<engine::ui_image>(first->get_component<engine::ui_image>());
        mainButton = engine::handle<engine::ui_button>(first->get_component<engine::ui_button>());
    }
    engine::object* panel = o.find_child("onclick");
    onClickObj = engine::handle<engine::object>(panel);
    // A missing object becomes an empty handle, so a tile without an action panel still gets
    // through the lookup.
    auto button_at = [](engine::object* x) {
        return engine::handle<engine::ui_button>(x ? x->get_component<engine::ui_button>()
                                                   : nullptr);
    };
    selectButton = button_at(path(panel, {"select"}));
    upgradeButton = button_at(path(panel, {"upgrade"}));
    nameText = label_under(o.find_child("name"));
    unlockAtText = label_under(o.find_child("lock at"));
    image = engine::handle<engine::object>(o.find_child("Image"));
    locked = engine::handle<engine::object>(o.find_child("lock"));
    selected = engine::handle<engine::object>(o.find_child("selectedImage"));
    costText = label_under(o.find_child("cost"));
    // Listeners are not copied with the tile, so each copy wires its own once.
    if (wired_) return;
    // The handles above are renewed on each call, but the listeners are added on the first one
    // only, otherwise one tap would run its handler twice. The buttons must therefore exist by the
    // first call.
    wired_ = true;
    if (auto* b = mainButton.get()) b->add_listener([this] { _click(); });
    if (auto* b = selectButton.get()) b->add_listener([this] { _select(); });
    if (auto* b = upgradeButton.get()) b->add_listener([this] { _upgrade(); });
}

// A null item is stored and the tile's look stays as it was; the handlers then do nothing beyond
// the button click. For example, an unlocked item with cost 300 shows "300" and no lock, while a
// blocked one with unlock_at 5 shows "lvl 5", the lock and a dimmed picture.
void sub_marketItem::setFrom(const std::shared_ptr<itemType>& item) {
    m_item = item;
    if (!item) return;
    const info& config = info::i();
    set_picture(image.get(), item->icon);
    item_status st = item->status();
    bool lock = st == item_status::blocked || st == item_status::soon;
    bool owned = st == item_status::bought || st == item_status::selected;
    set_active(locked, lock);
    set_text(nameText, st == item_status::soon ? "Soon" : item->shownName);
    set_text(costText, st == item_status::unlocked ? std::to_string(item->cost) : "");
    set_text(unlockAtText,
             st == item_status::blocked ? "lvl " + std::to_string(item->unlock_at) : "");
    set_active(selected, owned);
    if (owned)
        set_picture(selected.get(),
                    st == item_status::selected ? config.selectSprite : config.nonSelectSprite);
    if (auto* b = back.get())
        b->color = st == item_status::selected ? config.selectedColor : config.nonSelectedColor;
    bool interactable = !lock;
    if (auto* b = mainButton.get()) {
        b->interactable = interactable;
        // Written on every fill, tappable or not, so a tile whose item has since been unlocked
        // does not keep its old message.
        locked_tap::on(b->owner()).says =
            st == item_status::soon      ? "coming soon"
            : st == item_status::blocked ? locked_tap::opens_at_text(item->unlock_at, "unlock it")
                                         : "";
    }
    set_picture_alpha(image.get(), interactable ? 1.0f : config.interactableAlpha);
    if (auto* sb = selectButton.get()) {
        engine::object& so = sb->owner();
        // An item that can be unselected keeps its button in both states, and the label names what
        // the next tap does.
        if (item->canUnselect) {
            set_active(&so, true);
            set_text(label_under(&so), item->selected ? "leave" : "select");
            set_picture(&so, item->selected ? config.nonSelectSprite : config.selectButtonSprite);
        } else {
            // Without a way to leave it, a selected item has no use for the button.
            set_active(&so, !item->selected);
        }
    }
    // An item without upgrade steps has nothing to offer in the upgrade box.
    if (auto* ub = upgradeButton.get())
        set_active(&ub->owner(), !item->upgradeConfig->steps.empty());
}

// An unlocked item, one that is for sale, goes to the buy box; the action panel is reached only
// with another status.
void sub_marketItem::_click() {
    king::globalButtonClick();
    if (!m_item) return;
    if (m_item->status() == item_status::unlocked) {
        king::currentOpenedItem() = m_item;
        market_screens::show(screen::form_buy);
        return;
    }
    form_market* market = form::getForm<form_market>();
    if (!market) return;
    // The form holds the last opened panel for all tiles, so that one is closed before this tile's
    // own is handled.
    if (engine::object* open = market->currentOnClickObj.get()) set_active(open, false);
    if (engine::object* panel = onClickObj.get()) {
        set_active(panel, !panel->active_self());
        market->currentOnClickObj = engine::handle<engine::object>(panel);
    }
}

void sub_marketItem::_select() {
    king::globalButtonClick();
    if (!m_item) return;
    // Passing the negated flag makes one button serve for selecting and leaving.
    king::setSelectedItem(*m_item, !m_item->selected);
    if (form_market* market = form::getForm<form_market>()) market->refresh();
}

void sub_marketItem::_upgrade() {
    king::globalButtonClick();
    if (!m_item) return;
    // The item is set before the screen is shown, so it is already in place when the box opens.
    king::currentOpenedItem() = m_item;
    market_screens::show(screen::form_upgrade);
}

}  // namespace game
