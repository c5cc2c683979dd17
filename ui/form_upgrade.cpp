/*
 * Fills the upgrade box from the item in king::currentOpenedItem(), which has to be set before
 * show(), because show() calls refresh() and refresh() reads it. init() looks the widgets up by
 * child name once and keeps handles to them; refresh() repaints them from the item's steps and
 * improvements. Writing "upgraded" repaints the box and plays the sound, and show() and hide()
 * switch the backdrop beside the box along with it.
 */
#include "ui/form_upgrade.hpp"

#include <algorithm>

#include "contracts/item_type.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_text.hpp"
#include "game/king.hpp"
#include "ui/market_parts.hpp"
#include "ui/market_screens.hpp"

namespace game {

using namespace market_parts;

namespace {

// The row label and value of a content's "label;value" text.
std::pair<std::string, std::string> split_row(const std::string& shown) {
    // A second ';' ends the value and the rest is dropped: "damage;5;x" gives "damage" and "5".
    // Without a ';' the whole text is the label and the value is empty.
    auto first = shown.find(';');
    if (first == std::string::npos) return {shown, ""};
    auto second = shown.find(';', first + 1);
    return {shown.substr(0, first),
            shown.substr(first + 1,
                         second == std::string::npos ? std::string::npos : second - first - 1)};
}

}  // namespace

void form_upgrade::init() {
    // refresh() calls this each time, so the flag keeps the rows from being appended to the label
    // vectors again.
    if (inited) return;
    inited = true;
    engine::object& o = owner();
    image = engine::handle<engine::object>(o.find_child("inspimg"));
    label = label_under(o.find_child("label"));
    engine::object* bar = path(&o, {"progress", "Image (1)"});
    progressPointer =
        engine::handle<engine::ui_image>(bar ? bar->get_component<engine::ui_image>() : nullptr);
    progressText = label_under(bar);
    textsParent = engine::handle<engine::object>(o.find_child("texts"));
    costText = label_under(o.find_child("cost"));
    auto button_of = [&](const char* name) {
        engine::object* b = o.find_child(name);
        return engine::handle<engine::ui_button>(b ? b->get_component<engine::ui_button>()
                                                   : nullptr);
    };
    upgradeButton = button_of("upgrade");
    laterButton = button_of("later");
    if (engine::object* rows = textsParent.get())
        for (int r = 0; r < rows->child_count(); ++r) {
            // Both vectors get an entry for each row, even when a child is absent, so one index
            // serves row, label and value.
            engine::object* row = rows->child(r);
            labelTexts.push_back(label_under(row->child_count() > 0 ? row->child(0) : nullptr));
            valuesTexts.push_back(label_under(row->child_count() > 1 ? row->child(1) : nullptr));
        }
}

void form_upgrade::write(const std::string& key, const std::any&) {
    if (key != "upgraded") return;
    refresh();
    market_screens::sound("upgrade");
}

engine::object* form_upgrade::backdrop() const {
    engine::object* parent = owner().parent();
    return parent ? parent->find_child("buy panel") : nullptr;
}

void form_upgrade::show() {
    form::show();
    refresh();
    set_active(backdrop(), true);
}

void form_upgrade::hide() {
    form::hide();
    set_active(backdrop(), false);
}

void form_upgrade::refresh() {
    init();
    const std::shared_ptr<itemType>& item = king::currentOpenedItem();
    if (!item) return;
    set_text(label, "upgrade " + item->shownName);
    set_picture(image.get(), item->icon);
    const auto& steps = item->upgradeConfig->steps;
    const auto& conts = item->upgradeConfig->conts;
    int n = static_cast<int>(steps.size());
    int u = item->currentUpgrade();
    // Two of five steps taken fill 0.4 of the bar; an item without steps shows a full bar, which
    // also avoids dividing by zero.
    if (auto* p = progressPointer.get())
        p->fill_amount = n > 0 ? std::clamp(float(u) / float(n), 0.0f, 1.0f) : 1.0f;
    set_text(progressText, std::to_string(u) + " / " + std::to_string(n));
    if (auto* b = upgradeButton.get()) set_active(&b->owner(), u < n);
    engine::object* rows = textsParent.get();
    auto row = [&](int r) { return rows && r < rows->child_count() ? rows->child(r) : nullptr; };
    // With u at n there is no next step, so this must return before steps[u] is read below.
    if (u >= n) {
        set_text(costText, "completed");
        for (std::size_t r = 0; r < labelTexts.size(); ++r) set_active(row(int(r)), false);
        if (auto* b = laterButton.get()) set_text(label_under(&b->owner()), "great");
        return;
    }
    // The box is reused, so this undoes the "great" a completed item may have left.
    if (auto* b = laterButton.get()) set_text(label_under(&b->owner()), "later");
    // steps[u] is the next step to buy: at 2 of 5 it is the third entry. A negative u counts as 0.
    set_text(costText, std::to_string(steps[std::size_t(std::max(u, 0))].cost));
    const auto& disabled = steps[std::size_t(std::max(u, 0))].disabled;
    for (std::size_t r = 0; r < labelTexts.size(); ++r) {
        // Improvement r belongs to row r, so one that this step disables hides its own row and the
        // others keep theirs.
        if (r >= conts.size() ||
            std::find(disabled.begin(), disabled.end(), conts[r].type) != disabled.end()) {
            set_active(row(int(r)), false);
            continue;
        }
        set_active(row(int(r)), true);
        auto [name, value] = split_row(conts[r].shownName);
        set_text(labelTexts[r], name);
        set_text(valuesTexts[r], value);
    }
}

}  // namespace game
