// The program from the outside: the built-in player starts at the main menu and goes through
// the level list into a level and on to its result, as a person would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "support/run_program.hpp"

namespace {

TEST(screens_program, the_built_in_player_goes_from_the_menu_through_the_level_list_to_results) {
    auto r = test_support::run_program("--headless --autoplay --seed 1 --seconds 60 --report -");
    ASSERT_EQ(r.status, 0) << r.out;
    auto report = nlohmann::json::parse(r.out);
    const auto& shown = report["screens_shown"];
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[0], "form_main");
    auto levels = std::find(shown.begin(), shown.end(), "form_levels");
    EXPECT_NE(levels, shown.end()) << "the level list was used";
    const auto& results = report["results"];
    ASSERT_FALSE(results.empty()) << "a level was played to its result";
    EXPECT_EQ(results[0]["level"], 1) << "the first open level";
    int last = 0;
    for (const auto& e : std::filesystem::directory_iterator(
             std::filesystem::path(ARROWKEEP_SOURCE_DIR) / "assets" / "lvls"))
        last += e.path().extension() == ".json";
    // After a win the next level (the last one again), after a loss the same one.
    for (std::size_t i = 1; i < results.size(); ++i) {
        int before = results[i - 1]["level"], now = results[i]["level"];
        EXPECT_EQ(now, results[i - 1]["result"] == "win" ? std::min(before + 1, last) : before)
            << i;
    }
    EXPECT_EQ(report["errors"], 0);
}

}  // namespace
