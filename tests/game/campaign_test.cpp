// The shipped campaign: three stages of twenty levels whose waves name real enemy kinds, that
// between them bring every kind and every ultra variant, one novelty a level at most, a boss
// every tenth level, and a catalogue whose items all unlock on a level that exists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "contracts/record_names.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Built from the source folder given at compile time, so the tests do not depend on the directory
// they are started from.
const fs::path shipped = fs::path(ARROWKEEP_SOURCE_DIR) / "assets";

json read(const fs::path& p) {
    std::ifstream in(p);
    // A missing or malformed file makes parse throw, which fails the test that asked for it.
    return json::parse(in);
}

std::set<std::string> names_of(const game::value_names& list) {
    std::set<std::string> out;
    for (const auto& entry : list)
        if (entry.first != "none") out.insert(entry.first);
    return out;
}

// SetUp runs before each test, so each gets its own freshly read levels. The file name is the key:
// "7.json" becomes 7, and integer keys put 10 after 9, an order the novelty count relies on.
struct campaign : ::testing::Test {
    std::map<int, json> levels;
    void SetUp() override {
        for (const auto& e : fs::directory_iterator(shipped / "lvls"))
            if (e.path().extension() == ".json")
                levels[std::stoi(e.path().stem().string())] = read(e.path());
    }
};

TEST_F(campaign, has_three_stages_of_twenty_levels_numbered_from_one) {
    // Keys are unique integers, so 60 of them with 1 as the lowest and 60 as the highest leaves no
    // room for a gap.
    ASSERT_EQ(levels.size(), 60u);
    EXPECT_EQ(levels.begin()->first, 1);
    EXPECT_EQ(levels.rbegin()->first, 60);
}

TEST_F(campaign, waves_name_real_kinds_and_bring_every_kind_and_ultra_one_novelty_a_level) {
    const auto kinds = names_of(game::enum_names<game::enemy_name>::list());
    const auto ultras = names_of(game::enum_names<game::ultraType>::list());
    std::set<std::string> met_kinds, met_ultras;
    // A kind that was never met reads as 0 here, so it fails the check for late kinds instead of
    // passing unseen.
    std::map<std::string, int> first_level;
    for (const auto& [n, level] : levels) {
        // Must stop the test: reading a missing key from a const json object is undefined.
        ASSERT_TRUE(level.contains("waves")) << n;
        ASSERT_FALSE(level["waves"].empty()) << n;
        // Counts kinds and ultras not seen in any lower level. A new kind that also carries a new
        // ultra makes 2 and fails.
        int novelties = 0;
        for (const auto& w : level["waves"]) {
            std::string kind = w.at("name");
            EXPECT_TRUE(kinds.contains(kind)) << n << ": " << kind;
            EXPECT_TRUE(fs::exists(shipped / "units" / (kind + ".json"))) << n << ": " << kind;
            EXPECT_GT(w.at("count").get<int>(), 0) << n << ": " << kind;
            // insert reports true only the first time, so repeats in this level or later ones do
            // not count.
            if (met_kinds.insert(kind).second) ++novelties, first_level[kind] = n;
            if (w.contains("ultra")) {
                std::string u = w["ultra"];
                EXPECT_TRUE(ultras.contains(u)) << n << ": " << u;
                if (met_ultras.insert(u).second) ++novelties;
            }
        }
        EXPECT_LE(novelties, 1) << "level " << n << " brings more than one new thing";
    }
    // Unknown names were refused above, so a difference here means that a listed kind has not been
    // used.
    EXPECT_EQ(met_kinds, kinds);
    EXPECT_EQ(met_ultras, ultras);
    // Siege machines, shields and fliers wait for the second stage.
    for (const char* late :
         {"catapult", "ram", "swordm_tall", "fly_bomb", "fly_spear", "fly_bomb_blue"})
        EXPECT_GT(first_level[late], 20) << late;
}

TEST_F(campaign, every_tenth_level_has_a_golden_or_giant_boss_with_an_escort) {
    for (int n = 10; n <= 60; n += 10) {
        const json& waves = levels.at(n)["waves"];
        bool boss = false;
        // Kinds other than a boss; a boss wave alone leaves this empty and fails.
        std::set<std::string> others;
        for (const auto& w : waves) {
            std::string kind = w.at("name");
            if (kind == "swordm_golden" || kind.starts_with("giant_"))
                boss = true;
            else
                others.insert(kind);
        }
        EXPECT_TRUE(boss) << n;
        EXPECT_FALSE(others.empty()) << n;
    }
}

TEST_F(campaign, every_catalogue_item_unlocks_on_a_level_that_exists) {
    int items = 0;
    for (const auto& e : fs::directory_iterator(shipped / "items")) {
        json item = read(e.path());
        // An item asset holds its catalogue entry somewhere in its tree.
        std::function<void(const json&)> find = [&](const json& j) {
            if (j.is_object() && j.contains("unlock_at") && j["unlock_at"].is_number()) {
                ++items;
                int at = j["unlock_at"];
                // -1 is accepted besides the numbers of existing levels.
                EXPECT_TRUE(at == -1 || levels.contains(at)) << e.path() << ": " << at;
                // The search ends at an entry and does not look for others nested inside it.
                return;
            }
            // Objects and arrays are searched further; plain values end the recursion.
            if (j.is_structured())
                for (const auto& v : j) find(v);
        };
        find(item);
    }
    // Without this, a search that found no entries at all would pass.
    EXPECT_GT(items, 0);
}

}  // namespace
