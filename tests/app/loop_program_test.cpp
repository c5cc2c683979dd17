// The whole loop from the outside: the built-in player starts at the main menu, plays, shops,
// and a second program on the same data folder starts from what the first one bought.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/store/prefs.hpp"
#include "support/run_program.hpp"

namespace fs = std::filesystem;

namespace {

nlohmann::json play(const std::string& args) {
    auto r =
        test_support::run_program("--headless --seed 1 --report - " + args, "",
                                  test_support::output::standard_only, ARROWKEEP_RELEASE_BINARY);
    EXPECT_EQ(r.status, 0) << r.out;
    return nlohmann::json::parse(r.out, nullptr, false);
}

TEST(loop_program, the_player_buys_and_upgrades_and_a_second_run_goes_on_from_the_store) {
    fs::path data = fs::temp_directory_path() / ("arrowkeep-loop-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    const std::string on_data = " --data-dir " + data.string();

    nlohmann::json first = play("--autoplay --seconds 240" + on_data);
    ASSERT_FALSE(first.is_discarded());
    EXPECT_EQ(first["errors"], 0);
    EXPECT_EQ(first["screens_shown"][0], "form_main");
    ASSERT_FALSE(first["purchases"].empty()) << first["results"];
    ASSERT_FALSE(first["upgrades"].empty()) << first["results"];
    EXPECT_FALSE(first["levels_won"].empty());
    EXPECT_GT(first["ads"]["rewards_paid"].get<int>(), 0) << "the offers were taken";

    // The store holds what was bought, its selection and its upgrade.
    int gold_saved = 0;
    {
        engine::prefs saved(data / "prefs.sqlite");
        gold_saved = saved.get("gaegoepipg", -1);
        for (const auto& p : first["purchases"]) {
            std::string name = p["item"];
            EXPECT_EQ(saved.get("item_" + name, 0), 1) << name;
            EXPECT_TRUE(saved.has("select_" + name)) << name;
            EXPECT_EQ(saved.get("select_" + name, 0) > 0, first["items"][name]["selected"]) << name;
        }
        for (const auto& u : first["upgrades"]) {
            std::string name = u["item"];
            EXPECT_EQ(saved.get("it_" + name, 0), first["items"][name]["upgrade"]) << name;
        }
    }

    // A second program on the same folder starts at the menu with that progress.
    nlohmann::json second = play("--seconds 1" + on_data);
    ASSERT_FALSE(second.is_discarded());
    EXPECT_EQ(second["screens_shown"][0], "form_main");
    EXPECT_EQ(second["unlocked_level"], first["unlocked_level"]);
    EXPECT_EQ(second["gold"], gold_saved);
    for (const auto& p : first["purchases"]) {
        std::string name = p["item"];
        EXPECT_EQ(second["items"][name], first["items"][name]) << name;
    }
    fs::remove_all(data);
}

TEST(loop_program, the_player_looks_at_every_card_and_finds_a_bow_in_the_middle_of_the_list) {
    // Level 13 open, the first bows owned, gold for the frost bow: its card sits between the
    // bows at the start of the list and the locked ones at the end, and is found only if the
    // list is looked along card by card, not flung past.
    fs::path data = fs::temp_directory_path() / ("arrowkeep-cards-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    {
        engine::prefs saved(data / "prefs.sqlite");
        saved.set("gaegoepipg", 650);
        saved.set("fakufeo", 13);
        for (const char* owned : {"castle_stone", "bow-strike", "bow-triple"})
            saved.set(std::string("item_") + owned, 1);
    }
    nlohmann::json r = play("--autoplay --seconds 120 --data-dir " + data.string());
    ASSERT_FALSE(r.is_discarded());
    ASSERT_FALSE(r["purchases"].empty()) << r["screens_shown"];
    EXPECT_EQ(r["purchases"][0]["item"], "bow-freeze");
    fs::remove_all(data);
}

TEST(loop_program, a_lost_level_is_tried_again_from_the_lose_panel_and_at_last_skipped) {
    // Level 28 open and nothing bought: the first ram, where a weak hand with the plain bow
    // loses again and again.
    fs::path data = fs::temp_directory_path() / ("arrowkeep-lost-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    engine::prefs(data / "prefs.sqlite").set("fakufeo", 28);
    nlohmann::json r = play("--autoplay=0.3 --seconds 360 --data-dir " + data.string());
    ASSERT_FALSE(r.is_discarded());
    EXPECT_EQ(r["errors"], 0);
    const auto& results = r["results"];
    ASSERT_GE(results.size(), 3u) << results;
    for (int i : {0, 1}) {
        EXPECT_EQ(results[i]["level"], 28) << results;
        EXPECT_EQ(results[i]["result"], "lose") << results;
    }
    // The retry goes from the lose panel straight back into the level: no other screen comes
    // between the first lose panel and the second.
    const auto& shown = r["screens_shown"];
    auto lost = std::find(shown.begin(), shown.end(), "form_lose");
    ASSERT_NE(lost, shown.end()) << shown;
    ASSERT_NE(std::next(lost), shown.end()) << shown;
    EXPECT_EQ(*std::next(lost), "form_lose") << shown;
    // The skip offer, taken after losses in a row (the offer comes by chance), opens the next
    // level, which is played: every try before it was a loss at 28.
    EXPECT_GE(r["unlocked_level"], 29);
    auto skipped = std::find_if(results.begin(), results.end(),
                                [](const auto& x) { return x["level"] != 28; });
    ASSERT_NE(skipped, results.end()) << results;
    EXPECT_EQ((*skipped)["level"], 29) << results;
    for (auto it = results.begin(); it != skipped; ++it) EXPECT_EQ((*it)["result"], "lose");
    fs::remove_all(data);
}

TEST(loop_program, a_sure_hand_wins_an_early_level_with_all_three_stars) {
    // It lets each arrow land before it shoots that enemy again, so none is wasted.
    nlohmann::json r = play("--level 1 --autoplay=1");
    ASSERT_FALSE(r.is_discarded());
    EXPECT_EQ(r["result"], "win");
    EXPECT_EQ(r["stars"], 3);
    EXPECT_GT(r["hits"].get<double>(), 0.9 * r["shots"].get<double>()) << r["shots"];
}

// A player who takes no rewarded offer watches none; one who takes them all is paid for
// them, and interstitials come neither in the first five levels nor closer than four minutes.
TEST(loop_program, offers_are_taken_all_or_none_and_interstitials_keep_their_distance) {
    auto fresh = [](const char* name) {
        fs::path data = fs::temp_directory_path() /
                        (std::string("arrowkeep-") + name + "-" + std::to_string(::getpid()));
        fs::remove_all(data);
        fs::create_directories(data);
        return data;
    };
    fs::path none_dir = fresh("no-offers"), all_dir = fresh("all-offers");
    nlohmann::json none =
        play("--autoplay --autoplay-ads=none --seconds 300 --data-dir " + none_dir.string());
    ASSERT_FALSE(none.is_discarded());
    EXPECT_FALSE(none["levels_won"].empty());
    EXPECT_EQ(none["ads"]["rewarded_requested"], 0) << none["ads"];

    nlohmann::json all =
        play("--autoplay --autoplay-ads=all --seconds 700 --data-dir " + all_dir.string());
    ASSERT_FALSE(all.is_discarded());
    EXPECT_GT(all["ads"]["rewards_paid"].get<int>(), 0) << all["ads"];
    const auto& results = all["results"];
    ASSERT_GE(results.size(), 5u) << results;
    double fifth_win = -1;
    int wins = 0;
    for (const auto& r : results)
        if (r["result"] == "win" && ++wins == 5) fifth_win = r["at"];
    ASSERT_GT(fifth_win, 0) << results;
    const auto& shown = all["ads"]["interstitials"];
    ASSERT_FALSE(shown.empty()) << "700 s of play bring an interstitial";
    EXPECT_GT(shown[0]["at"].get<double>(), fifth_win) << shown;
    for (std::size_t i = 1; i < shown.size(); ++i)
        EXPECT_GE(shown[i]["at"].get<double>() - shown[i - 1]["at"].get<double>(), 240) << shown;
    fs::remove_all(none_dir);
    fs::remove_all(all_dir);
}

}  // namespace
