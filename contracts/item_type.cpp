/*
 * Loads catalogue items from JSON and works out their state in play. Reading runs inwards: the
 * wrapper record passes its "item" member to the item reader, which passes the nested upgrade and
 * bow records to their own readers, all reporting faults through one load context. In play,
 * setting an upgrade level rebuilds the bow figures from a pristine copy kept in origin. Status is
 * derived afresh at each call, while the gold figure is worked out once and kept.
 */
#include "contracts/item_type.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "contracts/battle.hpp"
#include "contracts/gain.hpp"
#include "contracts/record_read.hpp"
#include "engine/assets/assets.hpp"
#include "engine/core/prefab.hpp"
#include "engine/log/log.hpp"

namespace game {

using value_names = std::vector<std::pair<std::string, int>>;

// The enum reader looks values up here by name or by number, so an enumerator missing from this
// list is refused as unknown in assets even though the enum declares it.
template <>
struct enum_names<item_groups> {
    static const value_names& list() {
        static const value_names names{
            {"castle", 0}, {"guard", 1}, {"weabon", 2},     {"turret", 3}, {"trap", 4},
            {"ab", 5},     {"wall", 6},  {"background", 7}, {"UNIT", 8},   {"ULTRA", 9}};
        return names;
    }
};

template <>
struct enum_names<upgradeContentType> {
    static const value_names& list() {
        static const value_names names{
            {"none", 0},        {"damage", 1},       {"reload", 2},         {"spellTime", 3},
            {"spellEffect", 4}, {"targetsCount", 5}, {"bowArrowsCount", 6}, {"bowExtraMinus", 7}};
        return names;
    }
};

// The result is false only when j is not an object. A faulty member is reported and keeps its
// default, and the result is still true. Unknown keys are reported as m is destroyed on return.
bool read_value(const nlohmann::json& j, bowConfig& v, load_context& c) {
    record_members m(j, c);
    m("newReloadTime", v.newReloadTime)("arrowDamage", v.arrowDamage)("spellTime", v.spellTime)(
        "spellEffect", v.spellEffect)("targetsCount", v.targetsCount)("bowExtra", v.bowExtra)(
        "sforce", v.sforce);
    return m.is_object();
}

bool read_value(const nlohmann::json& j, upgradeStepInfo& v, load_context& c) {
    record_members m(j, c);
    m("cost", v.cost)("disabled", v.disabled);
    return m.is_object();
}

bool read_value(const nlohmann::json& j, upgradeContent& v, load_context& c) {
    record_members m(j, c);
    m("type", v.type)("valueInEachDelta", v.valueInEachDelta)("shownName", v.shownName);
    return m.is_object();
}

bool read_value(const nlohmann::json& j, upgradeConfig& v, load_context& c) {
    record_members m(j, c);
    m("steps", v.steps)("conts", v.conts);
    return m.is_object();
}

// Only these keys are accepted: run-time fields such as currentCount or selected would be reported
// as unknown. upgradeConfig ends up non-null whether its key is present, faulty or absent, and
// onUpgradeDone relies on that.
bool read_value(const nlohmann::json& j, itemType& v, load_context& c) {
    record_members m(j, c);
    m("name", v.name)("group", v.group)("icon", v.icon)("unlock_at", v.unlock_at)(
        "shownName", v.shownName)("discreption", v.discreption)("default_count", v.default_count)(
        "default_selected", v.default_selected)("cost", v.cost)("isRealCost", v.isRealCost)(
        "hide", v.hide)("default_upgrade", v.default_upgrade)("isUpgradeable", v.isUpgradeable)(
        "canUnselect", v.canUnselect)("upgradeConfig", v.upgradeConfig)("bowCofig", v.bowCofig);
    return m.is_object();
}

itemScript itemScript::read(const nlohmann::json& j, load_context& c) {
    itemScript v;
    record_members m(j, c);
    m("item", v.item);
    return v;
}

itemType itemType::read(const nlohmann::json& j, load_context& c) {
    return itemScript::read(j, c).item;
}

// The order of the tests decides: an item with unlock_at 5 is blocked at unlocked level 4 even if
// it is selected or owned. The -1 mark comes first because a level of 0 or more is not below it.
item_status itemType::status() const {
    if (unlock_at == -1) return item_status::soon;
    if (battle::unlockedLevel() < unlock_at) return item_status::blocked;
    if (selected) return item_status::selected;
    if (currentCount <= 0) return item_status::unlocked;
    return item_status::bought;
}

void itemType::currentUpgrade(int value) {
    onUpgradeDone(value);
    currentUpgrade_ = value;
}

void itemType::onUpgradeDone(int step) {
    // Taken before the first change to the bow figures. The copy is made while origin is still
    // null, so the pristine item never points back to itself.
    if (!origin) origin = copy();
    if (step < 1) return;
    const auto& steps = upgradeConfig->steps;
    if (step > static_cast<int>(steps.size())) return;
    // Starting from the origin keeps repeated calls from piling up: with arrowDamage 10 and a
    // delta of 2, going to step 2 and then step 3 gives 14 and then 16, not 20.
    bowCofig = origin->bowCofig.copy();
    for (int k = 0; k < step; ++k) {
        const auto& disabled = steps[static_cast<std::size_t>(k)].disabled;
        for (const auto& content : upgradeConfig->conts) {
            // A step skips the kinds it lists as disabled; the other steps still apply them.
            if (std::find(disabled.begin(), disabled.end(), content.type) != disabled.end())
                continue;
            float d = content.valueInEachDelta;
            switch (content.type) {
                case upgradeContentType::damage:
                    bowCofig.arrowDamage += d;
                    break;
                case upgradeContentType::reload:
                    bowCofig.newReloadTime += d;
                    break;
                case upgradeContentType::spellTime:
                    bowCofig.spellTime += d;
                    break;
                case upgradeContentType::spellEffect:
                    bowCofig.spellEffect += d;
                    break;
                case upgradeContentType::targetsCount:
                    // The fraction is dropped at each step, not from the sum: a delta of 1.5 over
                    // two steps adds 2.
                    bowCofig.targetsCount += static_cast<std::int32_t>(d);
                    break;
                case upgradeContentType::bowArrowsCount:
                    bowCofig.bowExtra += static_cast<std::int32_t>(d);
                    break;
                default:
                    break;
            }
        }
    }
}

// The copy shares upgradeConfig and origin with this item, so a change to the steps shows in both.
std::shared_ptr<itemType> itemType::copy() const { return std::make_shared<itemType>(*this); }

int itemType::gainGold() const {
    if (gainGold_) return *gainGold_;
    // Stored before the lookup, so a missing template or gain component is remembered as 0 and the
    // warning is not repeated for this item.
    gainGold_ = 0;
    if (unitTemplate.empty()) return 0;
    auto unit =
        engine::assets::exists(unitTemplate) ? engine::assets::load_prefab(unitTemplate) : nullptr;
    // Only the viewer's gold figure depends on the template, so its absence is a warning.
    if (!unit) engine::log::warning("no obj with name " + name);
    if (const gain* g = unit ? unit->root().get_component<gain>() : nullptr)
        gainGold_ = g->gold_on_kill;
    return *gainGold_;
}

}  // namespace game
