#pragma once
// The small records that the configuration asset "info" is made of.

#include <string>
#include <vector>

#include "contracts/bounds.hpp"
#include "engine/core/math.hpp"

namespace game {

// A curve through keys (time, value), straight between them and flat beyond the ends.
struct curve {
    struct key {
        float time = 0;
        float value = 0;
        bool operator==(const key&) const = default;
    };
    std::vector<key> keys;

    float evaluate(float time) const;
};

// A box template for units, picked by the unit's bounds_header.
struct bounds_mini {
    std::string name;
    game::bounds bounds;      // in the unit's local space
    float distance_clif = 0;  // fraction cut from the width when distances are measured
};

// Pacing of interstitial ads: what each event adds to the ad pressure (due at 1.0).
struct ADS_Show_set {
    float pause_limit_to_show = 15;
    float default_period = 120;
    float win = 0.6f;
    float lose = 0.35f;
    float buy_item = 0.5f;
    float upgradeItem = 0.1f;

    float by_time() const { return 1 / default_period; }
};

// The sounds of one arrow ability.
struct abilityConfig {
    std::string ability;
    std::string soundGround;
    std::string soundShoot;
    std::string soundUnit;
};

// The fighting numbers that factors multiply, by index.
enum class unit_prop : int {
    speed = 0,
    damage = 1,
    range = 2,
    reload = 3,
    shoot_force = 4,
    health = 5,
    attack_offset = 6,
    first_attack = 7,
    count = 8,
};

enum class ultraType : int {
    none = 0,
    speed_2 = 1,
    speed_1_5 = 2,
    health_1_5 = 3,
    health_2_5 = 4,
    super_2 = 5,
    super_lowHealth = 6,
    super_lowSpeed = 7,
    super_2_5_lowSpeed = 8,
};

struct ultraUnitPropSet {
    unit_prop prop = unit_prop::speed;
    float value = 1;
};

// One special enemy variant: factor changes and the colour it is tinted with.
struct ultraUnitProp {
    ultraType type = ultraType::none;
    std::vector<ultraUnitPropSet> effects;
    engine::color color{1, 0, 0, 1};
};

}  // namespace game
