/*
 * Fills the buy box from one item, which arrives through write or from the controller's currently
 * opened item. Each refresh settles which of the two to show and copies its fields into the card's
 * controls, which init must have found first.
 */
#include "ui/form_buy.hpp"

#include "contracts/item_type.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/ui_text.hpp"
#include "game/king.hpp"
#include "ui/form_viewer.hpp"
#include "ui/market_parts.hpp"

namespace game {

using namespace market_parts;

void item_card::find(engine::object& root) {
    discreptText = label_under(root.find_child("disc"));
    nameText = label_under(root.find_child("name"));
    costText = label_under(path(&root, {"cost", "cost"}));
    image = engine::handle<engine::object>(root.find_child("item"));
}

std::shared_ptr<itemType> item_card::pick(const std::shared_ptr<itemType>& shown) {
    return king::currentOpenedItem() ? king::currentOpenedItem() : shown;
}

void form_buy::init() {
    type = formType::mini;
    card.find(owner());
}

void form_buy::write(const std::string& key, const std::any& value) {
    if (key == "item")
        if (const auto* it = std::any_cast<std::shared_ptr<itemType>>(&value)) currentItem = *it;
    refresh();
}

void form_buy::show() {
    form::show();
    // Comes after form::show, which may hide another box on the way; a hide like the one below
    // switches the shared backdrop off.
    set_active(form_viewer::backdrop(), true);
    refresh();
}

void form_buy::hide() {
    form::hide();
    set_active(form_viewer::backdrop(), false);
}

void form_buy::refresh() {
    // The controller's item wins over a written one and is kept, so it stays on show once the
    // controller has none.
    currentItem = item_card::pick(currentItem);
    if (!currentItem) return;
    if (!currentItem->icon.empty()) set_picture(card.image.get(), currentItem->icon);
    set_text(card.discreptText, currentItem->discreption);
    set_text(card.nameText, currentItem->shownName);
    set_text(card.costText, std::to_string(currentItem->cost));
}

}  // namespace game
