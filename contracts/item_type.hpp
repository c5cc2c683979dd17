#pragma once
// The catalogue: everything the player can own, equip or look up (castles, guards, weapons,
// turrets, traps, abilities, walls, backgrounds, and the enemy kinds and ultra units), each
// authored as an asset under "items/".

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "contracts/bow_config.hpp"

namespace engine {
class load_context;
}

namespace game {

enum class item_groups : std::int32_t {
    castle = 0,
    guard = 1,
    weabon = 2,
    turret = 3,
    trap = 4,
    ab = 5,
    wall = 6,
    background = 7,
    UNIT = 8,
    ULTRA = 9,
};

enum class item_status : std::int32_t {
    blocked = 0,
    unlocked = 1,
    bought = 2,
    selected = 3,
    soon = 4
};

enum class upgradeContentType : std::int32_t {
    none = 0,
    damage = 1,
    reload = 2,
    spellTime = 3,
    spellEffect = 4,
    targetsCount = 5,
    bowArrowsCount = 6,
    bowExtraMinus = 7,
};

struct upgradeStepInfo {
    int cost = 0;  // replaced at load by the shared price list
    std::vector<upgradeContentType> disabled;
};

struct upgradeContent {
    upgradeContentType type = upgradeContentType::none;
    float valueInEachDelta = 0;
    std::string shownName;  // "label;value"
};

struct upgradeConfig {
    std::vector<upgradeStepInfo> steps;
    std::vector<upgradeContent> conts;
};

class itemType {
public:
    std::string name;
    item_groups group = item_groups::castle;
    std::string icon;  // asset path of its picture; empty for none
    int unlock_at = 1;
    std::string shownName;
    std::string discreption;
    int default_count = 0;
    bool default_selected = false;
    int cost = 0;
    bool isRealCost = false;
    bool hide = false;
    int default_upgrade = 0;
    bool isUpgradeable = true;
    bool canUnselect = false;
    // Shared with the item's copies (and its pristine origin).
    std::shared_ptr<game::upgradeConfig> upgradeConfig = std::make_shared<game::upgradeConfig>();
    bowConfig bowCofig;

    // An enemy kind's unit template ("units/<asset name>"); empty for every other item.
    std::string unitTemplate;
    int currentCount = 0;
    bool selected = false;
    bool isNew = false;
    std::shared_ptr<itemType> origin;

    item_status status() const;
    int currentUpgrade() const { return currentUpgrade_; }
    // Applies the first `value` upgrade steps, then records the number.
    void currentUpgrade(int value);
    void onUpgradeDone(int step);
    std::shared_ptr<itemType> copy() const;
    // The gold a kill of this enemy kind pays, from its unit template, read when first
    // asked: only the enemy viewer shows it, and building every template at start-up held
    // up the first frame. 0 for other items, and (with a warning) without a template.
    int gainGold() const;

    // The item of an item asset. Faults go through the context.
    static itemType read(const nlohmann::json& j, engine::load_context& ctx);

private:
    int currentUpgrade_ = 0;
    mutable std::optional<int> gainGold_;
};

// An item asset ("items/<name>"): {"item": {...}}.
struct itemScript {
    itemType item;

    static itemScript read(const nlohmann::json& j, engine::load_context& ctx);
};

}  // namespace game
