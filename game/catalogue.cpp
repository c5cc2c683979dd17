// The catalogue of the controller: loading every item with its saved count, selection and
// upgrade, and the three operations that change them (each change is stored at once).

#include <algorithm>
#include <exception>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "contracts/info.hpp"
#include "contracts/services.hpp"
#include "engine/assets/assets.hpp"
#include "engine/log/log.hpp"
#include "engine/store/prefs.hpp"
#include "game/king.hpp"
#include "game/pref_keys.hpp"
#include "game/progress_store.hpp"

namespace game {

namespace {
engine::prefs& store() { return engine::prefs::global(); }

std::string key(const char* prefix, const itemType& it) { return prefix + it.name; }

// A set-up error of the player's side is logged and ends the operation that caused it.
bool apply_logged(itemType& it) {
    try {
        king::applySession(it);
        return true;
    } catch (const std::exception& e) {
        engine::log::error(e.what(), king::local().get());
        return false;
    }
}

std::shared_ptr<itemType> load_item(const std::string& path) {
    const nlohmann::json* doc = engine::assets::record(path);
    if (!doc) return nullptr;
    engine::load_context ctx("assets/" + path + ".json");
    auto it = std::make_shared<itemType>(itemType::read(*doc, ctx));
    std::string asset_name = path.substr(path.rfind('/') + 1);
    if (it->name.empty()) it->name = asset_name;
    // The pristine copy is taken before any upgrade step is applied, so that rebuilding from
    // it never counts the default steps twice.
    it->origin = it->copy();
    it->currentCount = it->default_count;
    it->selected = it->default_selected;
    it->currentUpgrade(it->default_upgrade);
    if (it->group == item_groups::UNIT) it->unitTemplate = "units/" + asset_name;
    it->isNew = !store().has(key(prefKeys::itemAnnounced, *it));
    // A stored step outside the item's steps (a damaged or edited store) is taken as the
    // nearest one the upgrade box can show and sell from.
    if (store().has(key(prefKeys::itemUpgrade, *it)))
        it->currentUpgrade(std::clamp(store().get(key(prefKeys::itemUpgrade, *it)), 0,
                                      static_cast<int>(it->upgradeConfig->steps.size())));
    if (store().has(key(prefKeys::itemCount, *it)))
        it->currentCount = store().get(key(prefKeys::itemCount, *it));
    if (store().has(key(prefKeys::itemSelected, *it)))
        it->selected = store().get(key(prefKeys::itemSelected, *it)) > 0;
    const info& config = info::i();
    if (it->icon.empty()) {
        std::string icon = "icons/" + it->name;
        it->icon = engine::assets::exists(icon) ? icon : config.defaultIconSprite;
    }
    // Every item pays the same for its k-th step; a step beyond the price list keeps the
    // price its own asset gives (the asset check reports such items).
    auto& steps = it->upgradeConfig->steps;
    for (std::size_t k = 0; k < steps.size() && k < config.bowUpgradesCosts.size(); ++k)
        steps[k].cost = config.bowUpgradesCosts[k];
    return it;
}

// A level needs a castle, a guard on it and a bow in his hands. A store that selects none of
// a group (damaged, or edited by hand) would give a level that never ends: the item the
// catalogue selects by default is taken again, said in one line and stored.
void select_defaults_where_none() {
    const std::pair<item_groups, const char*> needed[] = {{item_groups::castle, "castle"},
                                                          {item_groups::guard, "guard"},
                                                          {item_groups::weabon, "bow"}};
    for (auto [group, what] : needed) {
        std::shared_ptr<itemType> fallback;
        bool any = false;
        for (const auto& it : king::items()) {
            if (it->group != group) continue;
            any = any || it->selected;
            if (!fallback && it->default_selected) fallback = it;
        }
        if (any || !fallback) continue;
        engine::log::warning(std::string("the saved progress selects no ") + what + ": " +
                             fallback->name + " is selected again");
        fallback->selected = true;
        progress_store().set(key(prefKeys::itemSelected, *fallback), 1);
    }
}
}  // namespace

void king::loadItems() {
    items().clear();
    for (const std::string& path : engine::assets::list("items"))
        if (auto it = load_item(path)) items().push_back(std::move(it));
    select_defaults_where_none();
}

void king::setItemCount(itemType& it, int i) {
    progress_store().set(key(prefKeys::itemCount, it), i);
    it.currentCount = i;
    services::screens().refresh_all_shown();
    // A bought bow or background is what the player wants to see at once.
    if (it.group == item_groups::weabon || it.group == item_groups::background)
        setSelectedItem(it, true);
}

void king::setItemUpg(itemType& it, int i) {
    progress_store().set(key(prefKeys::itemUpgrade, it), i);
    it.currentUpgrade(i);
    services::screens().refresh_all_shown();
    apply_logged(it);
}

void king::setSelectedItem(itemType& it, bool value) {
    if (value) {
        if (!apply_logged(it)) return;
        _selected_come_from_local() = true;
        for (auto& other : std::vector<std::shared_ptr<itemType>>(items()))
            if (other->group == it.group && other->name != it.name) setSelectedItem(*other, false);
        _selected_come_from_local() = false;
    } else if (it.group == item_groups::weabon && !_selected_come_from_local()) {
        return;
    }
    services::screens().refresh_all_shown();
    it.selected = value;
    progress_store().set(key(prefKeys::itemSelected, it), value ? 1 : 0);
}

}  // namespace game
