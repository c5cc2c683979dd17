/*
 * Shows one item as a card: write() takes the item under "item", refresh() lets item_card::pick
 * settle which one to draw and paints it, and show() and hide() switch the backdrop with the box.
 */
#include "ui/form_viewer.hpp"

#include "contracts/item_type.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scene.hpp"
#include "engine/ui/ui_text.hpp"
#include "ui/market_parts.hpp"

namespace game {

using namespace market_parts;

engine::object* form_viewer::backdrop() {
    engine::handle<engine::object>& kept_one = game::part<kept>().backdrop;
    // A search that found nothing leaves the kept handle empty, so the next call searches again.
    if (engine::object* b = kept_one.get()) return b;
    engine::scene* s = engine::scene::current();
    engine::object* ui = s ? s->find("#UI") : nullptr;
    engine::object* found = ui ? ui->find_child("buy panel") : nullptr;
    // The boxes may live among the other screens, with their backdrop beside them.
    if (!found && ui) found = ui->find("screens/buy panel");
    kept_one = engine::handle<engine::object>(found);
    return found;
}

void form_viewer::init() {
    type = formType::mini;
    card.find(owner());
}

void form_viewer::write(const std::string& key, const std::any& value) {
    // The value must hold exactly a std::shared_ptr<itemType>; another type leaves currentItem as
    // it was. The repaint follows for every key.
    if (key == "item")
        if (const auto* it = std::any_cast<std::shared_ptr<itemType>>(&value)) currentItem = *it;
    refresh();
}

void form_viewer::show() {
    form::show();
    set_active(backdrop(), true);
}

void form_viewer::hide() {
    form::hide();
    set_active(backdrop(), false);
}

void form_viewer::refresh() {
    // The pick is stored back as the current item; when it is null the card keeps what it last
    // showed.
    currentItem = item_card::pick(currentItem);
    if (!currentItem) return;
    set_picture(card.image.get(), currentItem->icon);
    set_text(card.discreptText, currentItem->discreption);
    set_text(card.nameText, currentItem->shownName);
    set_text(card.costText, std::to_string(currentItem->gainGold()));
}

}  // namespace game
