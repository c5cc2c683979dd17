// Each ability bow in a whole level, chosen with --item: the built-in player wins with it,
// the spell deals its damage and kills enemies on its own, and nothing is saved.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "support/run_program.hpp"

namespace {

using test_support::output;
using test_support::run_program;

struct ability_case {
    int level;
    const char* ability;
};

void PrintTo(const ability_case& c, std::ostream* os) {
    *os << "bow-" << c.ability << " on level " << c.level;
}

std::string ability_of(const ::testing::TestParamInfo<ability_case>& p) { return p.param.ability; }

class ability_bow : public ::testing::TestWithParam<ability_case> {};

TEST_P(ability_bow, wins_a_crowded_level_and_its_spell_kills_on_its_own) {
    const std::string ability = GetParam().ability;
    auto r = run_program("--headless --level " + std::to_string(GetParam().level) +
                             " --autoplay=1 --seed 1 --report - --item bow-" + ability,
                         "", output::standard_only);
    ASSERT_EQ(r.status, 0) << r.out;
    auto report = nlohmann::json::parse(r.out);
    EXPECT_EQ(report["errors"], 0);
    EXPECT_EQ(report["result"], "win");
    EXPECT_TRUE(report["items"]["bow-" + ability]["selected"].get<bool>());
    EXPECT_FALSE(report["items"]["bow"]["selected"].get<bool>());
    const auto& spells = report["spells"];
    EXPECT_GT(spells["casts"].value(ability, 0), 0);
    EXPECT_GT(spells["damage"].value(ability, 0.0), 0);
    EXPECT_GT(spells["spell_only_kills"].value(ability, 0), 0);
}

INSTANTIATE_TEST_SUITE_P(every_spell, ability_bow,
                         ::testing::Values(ability_case{18, "fire"}, ability_case{18, "freeze"},
                                           ability_case{18, "poison"}, ability_case{18, "light"},
                                           ability_case{18, "wind"}, ability_case{18, "tornado"},
                                           ability_case{18, "blackHole"}, ability_case{18, "expl"}),
                         ability_of);

// Early in the campaign a bought ability bow must already kill by its spell alone: the
// abilities that deal damage, on the first level whose crowd comes as one tight group.
INSTANTIATE_TEST_SUITE_P(early_level, ability_bow,
                         ::testing::Values(ability_case{6, "fire"}, ability_case{6, "poison"},
                                           ability_case{6, "light"}, ability_case{6, "tornado"},
                                           ability_case{6, "blackHole"}, ability_case{6, "expl"}),
                         ability_of);

nlohmann::json crowded_level_with(const std::string& item) {
    auto r = run_program("--headless --level 18 --autoplay=1 --seed 1 --report - --item " + item,
                         "", output::standard_only);
    EXPECT_EQ(r.status, 0) << r.out;
    return nlohmann::json::parse(r.out);
}

TEST(item_option, strike_arrows_pass_through_several_units_and_triple_arrows_fly_three) {
    auto strike = crowded_level_with("bow-strike");
    EXPECT_EQ(strike["result"], "win");
    EXPECT_GT(strike["spells"]["strike_passes"].get<int>(), 0);
    EXPECT_GE(strike["spells"]["strike_most"].get<int>(), 3);
    auto triple = crowded_level_with("bow-triple");
    EXPECT_EQ(triple["result"], "win");
    EXPECT_EQ(triple["spells"]["player_arrows"].get<int>(), 3 * triple["shots"].get<int>());
    EXPECT_EQ(triple["spells"]["strike_passes"], 0);
}

// The parade brings one of every enemy kind, each alone, so whatever the level is numbered
// in the campaign, the run plays its waves and not that level's.
TEST(test_level_option, plays_the_parade_in_place_of_a_campaign_level) {
    auto r = run_program(
        "--headless --test-level parade --level 3 --autoplay=1 --seed 1 "
        "--seconds 40 --report - --item bow-light",
        "", output::standard_only);
    ASSERT_EQ(r.status, 0) << r.out;
    auto report = nlohmann::json::parse(r.out);
    EXPECT_EQ(report["errors"], 0);
    EXPECT_EQ(report["level"], 3);
    // Sixteen enemies and a ram, which counts four; the first kinds fall in their order.
    EXPECT_EQ(report["kill_target"], 20);
    for (const char* kind : {"swordm", "spearm"})
        EXPECT_EQ(report["kills_by_kind"].value(kind, 0), 1) << kind;
    EXPECT_GT(report["spells"]["damage"].value("light", 0.0), 0);
}

TEST(item_option, an_unknown_item_gets_one_line_and_exit_code_2) {
    struct item_case {
        const char* option;
        const char* unknown;
    };
    const item_case items[] = {{"bow-nothing", "bow-nothing"},
                               {"bow-fire,bow-nothing:2", "bow-nothing"},
                               {"../scenes/main", "../scenes/main"}};
    // In a level, on the menu and in a preview scene alike.
    for (const char* where : {"--level 1", "", "--scene spells_preview"}) {
        for (const auto& c : items) {
            auto r = run_program(std::string("--headless ") + where + " --item " + c.option, "",
                                 output::both);
            EXPECT_EQ(r.status, 2) << where << " " << c.option;
            EXPECT_EQ(r.out, std::string("arrowkeep: no catalogue item \"") + c.unknown + "\"\n");
        }
    }
}

TEST(item_option, the_triggers_are_counted_in_the_report) {
    auto r = run_program("--headless --level 18 --autoplay=1 --seed 1 --report - --item bow-poison",
                         "", output::standard_only);
    ASSERT_EQ(r.status, 0) << r.out;
    auto triggers = nlohmann::json::parse(r.out)["spells"]["triggers"];
    EXPECT_GT(triggers["started"].get<int>(), 0);
    EXPECT_GT(triggers["renewed"].get<int>(), 0) << "clouds overlap on the same enemies";
    EXPECT_LE(triggers["renewed"].get<int>(), triggers["started"].get<int>());
}

// Every sound of a spell bow is a pooled sound that gives its copy back when it has played:
// a long level with it ends with the pool within its limits and only the copies still
// sounding at the win handed out, as with the plain bow (a sound that never gives its copy
// back left over a hundred out here).
TEST(item_option, the_spell_bows_give_their_pooled_sounds_back) {
    auto pool_after_level_30 = [](const std::string& item) {
        auto r =
            run_program("--headless --level 30 --autoplay=1 --seed 1 --report - --item " + item, "",
                        output::standard_only);
        EXPECT_EQ(r.status, 0) << item << ": " << r.out;
        auto report = nlohmann::json::parse(r.out);
        EXPECT_EQ(report["result"], "win") << item;
        return report["pool"];
    };
    const auto plain = pool_after_level_30("bow");
    for (const char* item : {"bow-wind", "bow-tornado", "bow-blackHole"}) {
        const auto pool = pool_after_level_30(item);
        EXPECT_LE(pool["copies"].get<int>(), pool["copies_at_most"].get<int>()) << item;
        EXPECT_LE(pool["handed_out"].get<int>(), plain["handed_out"].get<int>() + 2)
            << item << ": the plain bow's and at most two of its spell's sounds still playing";
    }
}

// A preview takes the ability of the list's last bow, whatever its upgrade, and refuses what a
// level run refuses; the rest of the kit has nothing to show there.
TEST(item_option, a_preview_shows_the_spell_of_an_upgraded_bow_from_a_kit) {
    struct shown_case {
        const char* items;
        const char* ability;
    };
    for (const auto& c : {shown_case{"bow-poison:5", "poison"}, shown_case{"bow-fire:2", "fire"},
                          shown_case{"bow-fire,castle_stone", "fire"},
                          shown_case{"bow-light,guard_knight:0,bow-freeze:1", "freeze"}}) {
        auto r = run_program(
            std::string("--headless --scene spells_preview --report - --item ") + c.items, "",
            output::standard_only);
        ASSERT_EQ(r.status, 0) << c.items << ": " << r.out;
        auto report = nlohmann::json::parse(r.out);
        EXPECT_EQ(report["errors"], 0) << c.items;
        const auto& casts = report["spells"]["casts"];
        EXPECT_GT(casts.value(c.ability, 0), 0) << c.items << ": " << casts;
        EXPECT_EQ(casts.size(), 1u) << c.items << ": " << casts;
    }
    for (const char* bad : {"bow-poison:7", "castle_stone:1", "bow-fire:x"}) {
        auto r = run_program(std::string("--headless --scene spells_preview --item ") + bad, "",
                             output::both);
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << bad << ": " << r.out;
        EXPECT_EQ(r.out.rfind("arrowkeep: ", 0), 0u) << bad << ": " << r.out;
    }
}

}  // namespace
