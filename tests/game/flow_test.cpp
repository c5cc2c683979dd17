// Pause and focus, backgrounds, the navigation buttons, and the ad pacing hooks.
#include <functional>

#include "engine/log/log.hpp"
#include "game_fixture.hpp"

namespace game_test {
namespace {

using game::king;
using game::screen;

int show_ad_calls = 0, reward_loads = 0, inter_loads = 0;
std::string started_with;
std::vector<std::string> applied;

// Counts the controller's ad operations; the client starts as `start_with` says.
struct test_ads final : game::ads_service {
    std::function<game::outcome(const std::string&)> start_with;
    game::outcome start(const std::string& appID) override {
        started_with = appID;
        return start_with ? start_with(appID) : game::outcome::done;
    }
    game::outcome Contin_loadRewardAd() override {
        ++reward_loads;
        return game::outcome::done;
    }
    game::outcome CONT_loadInterAd() override {
        ++inter_loads;
        return game::outcome::done;
    }
    game::outcome showAd() override {
        ++show_ad_calls;
        return game::outcome::done;
    }
    game::outcome _showAd(const std::string&) override { return game::outcome::done; }
} ads;

class flow : public world_test {
protected:
    void SetUp() override {
        world_test::SetUp();
        show_ad_calls = reward_loads = inter_loads = 0;
        started_with.clear();
        applied.clear();
        for (int n = 1; n <= 3; ++n)
            assets.write("lvls/" + std::to_string(n),
                         {{"waves", json::array({wave("swordm", 1, 1, 1000)})}});
        ads.start_with = {};
        game::services::install(&ads);
        player = &test_player::install([](game::itemType& it) { applied.push_back(it.name); });
    }
    king& k() { return *king::local; }
    test_player* player = nullptr;
    float in_timer() { return game::enemy_spawner::local->in_timer; }
};

TEST_F(flow, pause_stops_the_level_clock_and_resumes_it) {
    start();
    king::playLevel(1);
    seconds(1);
    int refreshes = screen(screen::form_status).refreshes;
    king::_pause();
    EXPECT_TRUE(king::isPause);
    EXPECT_EQ(engine::time::scale(), 0);
    EXPECT_EQ(screen(screen::form_status).refreshes, refreshes + 1);
    float before = in_timer();
    seconds(2);
    EXPECT_EQ(in_timer(), before);
    king::_pause();
    EXPECT_FALSE(king::isPause);
    EXPECT_EQ(engine::time::scale(), 1);
    EXPECT_EQ(king::timerPause, 0);
    seconds(1);
    EXPECT_NEAR(in_timer(), before + 1, 0.03);
}

TEST_F(flow, losing_focus_pauses_a_level_but_never_the_menu_or_a_pause) {
    start();
    scene->set_focus(false);
    EXPECT_FALSE(king::isPause);
    scene->set_focus(true);
    king::playLevel(1);
    scene->set_focus(false);
    EXPECT_TRUE(king::isPause);
    scene->set_focus(true);
    EXPECT_TRUE(king::isPause);  // gaining focus does nothing
    scene->set_focus(false);
    EXPECT_TRUE(king::isPause);
}

TEST_F(flow, play_starts_the_unlocked_level_within_the_list) {
    start();
    for (auto [unlocked, expected] : {std::pair{0, 0}, {2, 2}, {99, 3}}) {
        king::unlockedLevel = unlocked;
        k()._play();
        EXPECT_EQ(king::currentLevel, expected) << unlocked;
        EXPECT_EQ(king::isGame, expected > 0);
    }
}

TEST_F(flow, starting_a_level_closes_the_menu_without_bringing_it_back) {
    start();
    test_form& main = screen(screen::form_main);
    ASSERT_TRUE(main.shown());
    k()._selectLevel(2);
    EXPECT_EQ(king::currentLevel, 2);
    EXPECT_FALSE(main.shown());
    EXPECT_FALSE(game::form::window);
    EXPECT_FALSE(game::form::forceDontShowMain);
}

TEST_F(flow, the_navigation_buttons) {
    start();
    k()._selectLevel(1);
    k()._nextLeve();
    EXPECT_EQ(king::currentLevel, 2);
    k()._retry();
    EXPECT_EQ(king::currentLevel, 2);
    k()._goToSelectLevels();
    EXPECT_EQ(king::currentLevel, 0);
    EXPECT_TRUE(screen(screen::form_levels).shown());
    EXPECT_EQ(game::form::window.get(), &screen(screen::form_levels));
    k()._leftStage();
    k()._rightStage();
    auto& writes = screen(screen::form_levels).writes;
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].first, "left");
    EXPECT_EQ(writes[1].first, "right");
    EXPECT_FALSE(writes[0].second.has_value());
    k()._closeWindow();
    EXPECT_FALSE(screen(screen::form_levels).shown());
    EXPECT_TRUE(screen(screen::form_main).shown());  // hiding the window brings the menu back
}

TEST_F(flow, buttons_reach_the_handlers_by_message) {
    start();
    scene->find("game")->send_message("_selectLevel", 3);
    EXPECT_EQ(king::currentLevel, 3);
    scene->find("game")->send_message("_retry");
    EXPECT_EQ(king::currentLevel, 3);
    engine::log::capture cap;
    scene->find("game")->send_message("_selectLevel", std::string("two"));
    EXPECT_EQ(king::currentLevel, 3);
    EXPECT_TRUE(cap.contains("_selectLevel needs a level number"));
}

TEST_F(flow, ok_on_the_enemy_viewer_resumes_what_it_paused) {
    start();
    king::playLevel(1);
    screen(screen::form_viewer).show();
    king::currentOpenedItem = std::make_shared<game::itemType>();
    king::_pause();
    king::isCurrentShowEnemyPausing = true;
    k()._okEnemy();
    EXPECT_FALSE(screen(screen::form_viewer).shown());
    EXPECT_EQ(king::currentOpenedItem, nullptr);
    EXPECT_FALSE(king::isPause);
    EXPECT_FALSE(king::isCurrentShowEnemyPausing);
    king::_pause();
    k()._okEnemy();  // not paused by the viewer: stays paused
    EXPECT_TRUE(king::isPause);
}

TEST_F(flow, each_stage_shows_its_own_backdrop_unless_a_background_is_selected) {
    start();
    engine::object* backs = scene->find("camera")->find_child("#backs");
    auto shown = [&] {
        std::vector<std::string> active;
        for (int c = 0; c < backs->child_count(); ++c)
            if (backs->child(c)->active_self()) active.push_back(backs->child(c)->name());
        return active;
    };
    struct row {
        int level, levels;
        const char* look;
    };
    const row rows[] = {{0, 60, "meadow"},  {1, 60, "meadow"},  {20, 60, "meadow"},
                        {21, 60, "siege"},  {40, 60, "siege"},  {41, 60, "wastes"},
                        {60, 60, "wastes"}, {75, 60, "wastes"}, {3, 6, "siege"},
                        {6, 6, "wastes"},   {1, 0, "meadow"}};
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.level) + " of " + std::to_string(r.levels));
        king::maxLevels = r.levels;
        king::currentLevel = r.level;
        // Whatever the random source holds, a level looks the same every time.
        for (int seed : {1, 2, 3}) {
            engine::random::seed(seed);
            king::changeBackground();
            EXPECT_EQ(shown(), (std::vector<std::string>{r.look}));
        }
    }

    auto chosen = std::make_shared<game::itemType>();
    chosen->name = "night";
    chosen->group = game::item_groups::background;
    king::selectedSession[game::item_groups::background] = chosen;
    applied.clear();
    king::changeBackground();
    EXPECT_EQ(applied, (std::vector<std::string>{"night"}));
}

TEST_F(flow, the_controller_drives_the_touch_control_every_frame) {
    start();
    frames(5);
    EXPECT_EQ(player->controls, 5);
}

TEST_F(flow, ad_pressure_grows_with_play_and_is_spent_outside_levels) {
    start();
    seconds(1);
    EXPECT_NEAR(king::adTimer, 1.0 / 120, 1e-4);
    EXPECT_EQ(show_ad_calls, 0);
    king::adTimer = 1;
    frames(3);  // two fixed steps
    EXPECT_EQ(show_ad_calls, 2);
    king::playLevel(1);
    show_ad_calls = 0;
    seconds(1);
    EXPECT_EQ(show_ad_calls, 0);  // never during play
}

TEST_F(flow, a_long_pause_in_a_level_may_show_a_due_interstitial) {
    start();
    king::playLevel(1);
    king::adTimer = 1;
    king::_pause();
    seconds(14);
    EXPECT_EQ(show_ad_calls, 0);
    EXPECT_NEAR(king::timerPause, 14, 0.05);
    seconds(2);
    EXPECT_GT(show_ad_calls, 0);
    show_ad_calls = 0;
    king::adTimer = 0.5f;  // not due: nothing more
    seconds(1);
    EXPECT_EQ(show_ad_calls, 0);
}

TEST_F(flow, a_long_pause_spent_in_the_market_shows_no_interstitial) {
    start();
    auto& market = scene->create("market").add_component<test_form>();
    market.kind = static_cast<int>(screen::form_market);
    king::playLevel(1);
    king::adTimer = 1;
    king::_pause();
    king::local->_store();
    ASSERT_TRUE(market.shown());
    seconds(20);
    EXPECT_EQ(show_ad_calls, 0);
    game::services::screens().hide(game::screen::form_market);
    seconds(0.1);
    EXPECT_GT(show_ad_calls, 0) << "back in the pause state, the long pause counts";
}

TEST_F(flow, a_long_look_at_a_new_enemy_shows_no_interstitial) {
    start();
    king::playLevel(1);
    king::adTimer = 1;
    king::_pause();
    game::services::screens().show(screen::form_viewer);
    game::form* viewer = find_test_screen(screen::form_viewer);
    ASSERT_TRUE(viewer && viewer->shown());
    seconds(20);
    EXPECT_EQ(show_ad_calls, 0);
    game::services::screens().hide(screen::form_viewer);
    seconds(0.1);
    EXPECT_GT(show_ad_calls, 0) << "back in the pause state, the long pause counts";
}

TEST_F(flow, the_ad_loaders_run_from_three_seconds_every_ten) {
    start();
    seconds(2.9);
    EXPECT_EQ(reward_loads, 0);
    seconds(0.2);
    EXPECT_EQ(reward_loads, 1);
    EXPECT_EQ(inter_loads, 1);
    seconds(10);
    EXPECT_EQ(reward_loads, 2);
    EXPECT_EQ(inter_loads, 2);
}

TEST_F(flow, the_ads_client_starts_with_the_app_id_and_a_failure_is_told) {
    assets.write("meta", {{"adsConfig", {{"appID", "app-7"}}}});
    start();
    EXPECT_EQ(started_with, "app-7");
    EXPECT_EQ(screen(screen::form_toolTip).shows, 0);

    for (int failure = 0; failure < 2; ++failure) {
        scene.reset();
        reset_statics();
        game::services::install(&ads);
        ads.start_with = failure == 0 ? [](const std::string&) { return game::outcome::failed; }
                                      : [](const std::string&) -> game::outcome {
            throw std::runtime_error("no client");
        };
        start();
        test_form& tip = screen(screen::form_toolTip);
        EXPECT_EQ(tip.shows, 1);
        EXPECT_EQ(tip.last_text(), "error 100, report now");
        EXPECT_EQ(king::gold, 50);  // start-up went on
        EXPECT_EQ(king::currentLevel, 0);
    }
}

TEST_F(flow, without_screens_the_flow_still_runs) {
    start(false);
    king::playLevel(1);
    make_unit({5, -5}).kill();
    seconds(0.6);
    EXPECT_EQ(king::declaredResult, true);
    EXPECT_EQ(king::unlockedLevel, 2);
}

TEST_F(flow, the_run_report_and_the_end_of_a_headless_level) {
    start();
    EXPECT_FALSE(game::finished());
    king::playLevel(1);
    make_unit({5, -5}, true, 2).kill();
    EXPECT_FALSE(game::finished());
    seconds(0.6);
    EXPECT_TRUE(game::finished());
    json out;
    game::report(out);
    EXPECT_EQ(out["level"], 1);
    EXPECT_EQ(out["kill_target"], 1);
    EXPECT_EQ(out["wave_length"], 1000 + 1);
    EXPECT_EQ(out["kills"], 1);
    EXPECT_EQ(out["result"], "win");
    EXPECT_EQ(out["gold"], king::gold);
    EXPECT_EQ(out["unlocked_level"], 2);
    EXPECT_TRUE(out["items"].is_object());
}

}  // namespace
}  // namespace game_test
