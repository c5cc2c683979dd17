/*
 * Supplies the text-to-number tables for unit_prop, ultraType and enemy_name. Each list is built
 * at its first use and then returned by reference, so callers share one copy. The functions are
 * defined inside their classes and thus implicitly inline, which lets several .cpp files include
 * them.
 */
#pragma once
// The names that records write enumerations by. For .cpp files only.

#include <string>
#include <utility>
#include <vector>

#include "contracts/config_records.hpp"
#include "contracts/level.hpp"
#include "contracts/record_read.hpp"

namespace game {

using value_names = std::vector<std::pair<std::string, int>>;

template <>
struct enum_names<unit_prop> {
    static const value_names& list() {
        static const value_names names{{"speed", 0},         {"damage", 1},       {"range", 2},
                                       {"reload", 3},        {"shoot_force", 4},  {"health", 5},
                                       {"attack_offset", 6}, {"first_attack", 7}, {"count", 8}};
        return names;
    }
};

// The numbers must match the enumerators of ultraType, as a mismatch would compile and silently
// select another kind.
template <>
struct enum_names<ultraType> {
    static const value_names& list() {
        static const value_names names{{"none", 0},
                                       {"speed_2", 1},
                                       {"speed_1_5", 2},
                                       {"health_1_5", 3},
                                       {"health_2_5", 4},
                                       {"super_2", 5},
                                       {"super_lowHealth", 6},
                                       {"super_lowSpeed", 7},
                                       {"super_2_5_lowSpeed", 8}};
        return names;
    }
};

// name_of searches this list too, so a new enemy kind needs an entry here or its name comes back
// empty. Because "none" is -1, an entry's position is not its value: swordm is 0 but stands
// second.
template <>
struct enum_names<enemy_name> {
    static const value_names& list() {
        static const value_names names{
            {"none", -1},          {"swordm", 0},       {"archer", 1},        {"spearm", 2},
            {"fly_bomb", 3},       {"fly_spear", 4},    {"giant_clup", 5},    {"giant_rock", 6},
            {"catapult", 7},       {"ram", 8},          {"fly_bomb_blue", 9}, {"axeman", 10},
            {"swordm_golden", 11}, {"swordm_long", 12}, {"swordm_tall", 13},  {"archer_mini", 14},
            {"pixm", 15}};
        return names;
    }
};

}  // namespace game
