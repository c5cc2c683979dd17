// Saved progress in the store and the leaderboard facade.
#include "game/game_fixture.hpp"
#include "game/pref_keys.hpp"

namespace game_test {
namespace {

using game::king;

// A signed-in client that records what the game asks of it.
class signed_in : public game::GameServicesPlatform {
public:
    // Kept in the order of the calls, so a test that compares the whole list also proves that
    // nothing else was reported.
    std::vector<std::pair<int, std::string>> reports;
    std::vector<std::string> achievements;
    // The callbacks are stored and not called, so a test decides when the scores arrive and what
    // they hold.
    std::vector<std::pair<std::string, std::function<void(const std::vector<game::tick>&)>>> loads;
    int leaderboard_shown = 0;

    bool IsAuthenticated() const override { return true; }
    void LoadScores(const std::string& id,
                    std::function<void(const std::vector<game::tick>&)> done) override {
        loads.emplace_back(id, std::move(done));
    }
    void ReportScore(int value, const std::string& id,
                     std::function<void(const std::string&)>) override {
        reports.emplace_back(value, id);
    }
    void UnlockAchievement(const std::string& id) override { achievements.push_back(id); }
    void ShowLeaderboardUI() override { ++leaderboard_shown; }
};

// Starts the game on four empty levels and two items, so the unlocked level can run from 1 to 4.
// Tests write to the store before start() when they want a value loaded, and after it they compare
// memory, the store and the number of form refreshes, which can each change without the others.
class progress : public world_test {
protected:
    void SetUp() override {
        world_test::SetUp();
        for (int n = 1; n <= 4; ++n) assets.write("lvls/" + std::to_string(n), json::object());
        assets.write("items/bow", {{"item", {{"group", "weabon"}}}});
        assets.write("items/swordm", {{"item", {{"group", "UNIT"}}}});
    }
    void TearDown() override {
        // A failing ASSERT leaves a test before its own uninstall, and the client is a local of
        // that test, so the pointer to it is also taken back here.
        game::GameServicesPlatform::install(nullptr);
        world_test::TearDown();
    }
    engine::prefs& store() { return engine::prefs::global(); }
    // A form that stands shown, to count refreshes of every shown form.
    test_form& shown_form() {
        test_form& status = screen(game::screen::form_status);
        if (!status.shown()) status.show();
        return status;
    }
};

TEST_F(progress, a_first_start_writes_the_defaults_and_every_item_is_new) {
    // Values unlike the 50 gold and level 1 that the other tests start with, so they can only have
    // come from this entry.
    assets.write("info", {{"defaultGold", 70}, {"defaultUnlockedLevel", 2}});
    start();
    EXPECT_EQ(store().get(game::prefKeys::gold, -1), 70);
    EXPECT_EQ(store().get(game::prefKeys::unlockedLevel, -1), 2);
    EXPECT_EQ(store().get(game::prefKeys::noAds, -1), 0);
    // The keys are spelled out because saved files depend on them: with another text, progress
    // stored earlier would no longer be found.
    EXPECT_EQ(std::string(game::prefKeys::gold), "gaegoepipg");
    EXPECT_EQ(std::string(game::prefKeys::unlockedLevel), "fakufeo");
    EXPECT_EQ(std::string(game::prefKeys::noAds), "iekov");
    EXPECT_EQ(king::gold(), 70);
    EXPECT_EQ(king::unlockedLevel(), 2);
    // Items write nothing at a first start. Their keys appear only once something about them
    // changes.
    for (const char* name : {"bow", "swordm"})
        for (const char* prefix : {"item_", "it_", "select_", "ni"})
            EXPECT_FALSE(store().has(std::string(prefix) + name)) << prefix << name;
    for (auto& it : king::items()) EXPECT_TRUE(it->isNew) << it->name;
}

TEST_F(progress, a_second_start_reads_what_the_first_stored) {
    store().set("gaegoepipg", 321);
    store().set("fakufeo", 3);
    store().set("iekov", 1);
    start();
    EXPECT_EQ(king::gold(), 321);
    EXPECT_EQ(king::unlockedLevel(), 3);
    EXPECT_EQ(store().get("iekov"), 1);  // kept, and never used
    EXPECT_FALSE(king::noAds());
}

TEST_F(progress, an_unlocked_level_out_of_range_is_clamped_in_memory_only) {
    // The values 0 and -5 rise to 1, 99 falls to 4, and 4, the last level, is kept.
    for (auto [stored, loaded] : {std::pair{0, 1}, {-5, 1}, {99, 4}, {4, 4}}) {
        store().set("fakufeo", stored);
        // The game is not started here, so the upper bound of the clamp has to be set before the
        // level is loaded.
        king::maxLevels() = 4;
        king::loadUnlockedLevel();
        EXPECT_EQ(king::unlockedLevel(), loaded) << stored;
        EXPECT_EQ(store().get("fakufeo"), stored);
    }
}

TEST_F(progress, set_unlocked_level_refuses_what_is_outside_the_levels) {
    start();
    test_form& status = shown_form();
    // Both sides of the range of 1 to 4. A refused value must leave memory and the store alone and
    // must not refresh the forms, unlike the accepted 4 below.
    for (int bad : {0, -1, 5}) {
        int refreshes = status.refreshes;
        king::setUnlockedLevel(bad);
        EXPECT_EQ(king::unlockedLevel(), 1) << bad;
        EXPECT_EQ(store().get("fakufeo"), 1);
        EXPECT_EQ(status.refreshes, refreshes) << bad;
    }
    int refreshes = status.refreshes;
    king::setUnlockedLevel(4);
    EXPECT_EQ(king::unlockedLevel(), 4);
    EXPECT_EQ(store().get("fakufeo"), 4);
    EXPECT_EQ(status.refreshes, refreshes + 1);
}

TEST_F(progress, gold_is_stored_and_shown_at_every_set) {
    start();
    test_form& status = shown_form();
    int refreshes = status.refreshes;
    king::setGold(999);
    EXPECT_EQ(king::gold(), 999);
    EXPECT_EQ(store().get("gaegoepipg"), 999);
    EXPECT_EQ(status.refreshes, refreshes + 1);
}

TEST_F(progress, kill_gold_stays_in_memory) {
    start();
    test_form& status = shown_form();
    int refreshes = status.refreshes;
    // From the default of 50, memory goes to 57 while the store keeps 50. The shown forms are
    // refreshed all the same, so the player sees the new sum.
    king::setGoldGain(7);
    EXPECT_EQ(king::gold(), 57);
    EXPECT_EQ(king::goldEarned(), 7);
    EXPECT_EQ(store().get("gaegoepipg"), 50);
    EXPECT_EQ(status.refreshes, refreshes + 1);
}

TEST_F(progress, a_signed_in_player_is_reported_to_except_for_a_purchase) {
    signed_in client;
    game::GameServicesPlatform::install(&client);
    start();
    // One request for the gold board and one for the unlocked level, both sent during start().
    ASSERT_EQ(client.loads.size(), 2u);
    king::setGold(80);
    // The flag is not cleared by setGold, so it is raised just around the purchase and lowered by
    // hand. Left up, it would still be set for later changes of gold.
    king::dontReportThisGold() = true;
    king::setGold(30);  // a purchase: stored, not reported
    king::dontReportThisGold() = false;
    EXPECT_EQ(store().get("gaegoepipg"), 30);
    king::setUnlockedLevel(2);
    king::setNoAds(1);
    EXPECT_EQ(store().get("iekov"), 1);
    using entry = std::pair<int, std::string>;
    // The 30 of the purchase is absent, and the two entries stand in the order in which the values
    // were set.
    EXPECT_EQ(client.reports,
              (std::vector<entry>{{80, game::ServicesConsts::leaderboard_gold},
                                  {2, game::ServicesConsts::leaderboard_unlocked_level}}));
    EXPECT_EQ(client.achievements,
              (std::vector<std::string>{game::ServicesConsts::achievement_membership}));
    game::king* k = king::local().get();
    k->_trophy();
    EXPECT_EQ(client.leaderboard_shown, 1);
    game::GameServicesPlatform::install(nullptr);
}

TEST_F(progress, leaderboard_values_that_arrive_later_replace_memory_only) {
    signed_in client;
    game::GameServicesPlatform::install(&client);
    store().set("gaegoepipg", 40);
    start();
    ASSERT_EQ(client.loads.size(), 2u);
    EXPECT_EQ(client.loads[0].first, game::ServicesConsts::leaderboard_gold);
    // Only the first entry counts: 500 becomes the gold and the 3 behind it is ignored.
    client.loads[0].second({{500}, {3}});
    client.loads[1].second({{99}});
    client.loads[1].second({});  // no entries: nothing changes
    EXPECT_EQ(king::gold(), 500);
    EXPECT_EQ(king::unlockedLevel(), 4);  // clamped to the levels
    // The store keeps the 40 it had before the start and the default level, so scores from the
    // board do not overwrite saved progress.
    EXPECT_EQ(store().get("gaegoepipg"), 40);
    EXPECT_EQ(store().get("fakufeo"), 1);
    game::GameServicesPlatform::install(nullptr);
}

TEST_F(progress, the_inert_client_never_signs_in_and_never_calls_back) {
    // With no client installed, Instance() still returns an object, so callers need no check for
    // null.
    auto& services = game::GameServicesPlatform::Instance();
    EXPECT_FALSE(services.IsAuthenticated());
    bool called = false;
    services.LoadScores("x", [&](const std::vector<game::tick>&) { called = true; });
    services.ReportScore(1, "x", [&](const std::string&) { called = true; });
    EXPECT_FALSE(called);
    start();
    // Asking for the leaderboard while signed out must do no harm, and gold can still be set
    // afterwards.
    king::local()->_trophy();
    king::setGold(12);
    EXPECT_EQ(king::gold(), 12);
}

}  // namespace
}  // namespace game_test
