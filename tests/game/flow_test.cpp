// Pause and focus, backgrounds, the navigation buttons, and the ad pacing hooks.
#include <functional>
#include <optional>
#include <utility>

#include "engine/log/log.hpp"
#include "game_fixture.hpp"

namespace game_test {
namespace {

using game::king;
using game::screen;

// Plays the level controller in a real scene stepped at 60 frames a second, with the ad client and
// the player replaced by fakes that record their calls. A test writes any extra assets, calls
// start() to build the scene, drives king directly or by message, steps time, and then reads
// king's static state, the recording screens and the fakes. The counters here and the fake ads
// client outlive a test, so SetUp has to clear them. Frames are stepped by hand, so timings are
// exact to a frame.
int show_ad_calls = 0, reward_loads = 0, inter_loads = 0;
std::string started_with;
std::vector<std::string> applied;

// Counts the controller's ad operations; the client starts as `start_with` says.
struct test_ads final : game::ads_service {
    std::function<game::outcome(const std::string&)> start_with;
    game::outcome start(const std::string& appID) override {
        // The id is kept before start_with runs, so it can be read even when start_with throws.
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
    // A break shows an ad (and holds what comes next) while `ad_at_breaks` says so.
    game::outcome interstitial_break(const std::string& where,
                                     std::function<void()> next) override {
        // The break is logged whether or not an ad follows. On failed, `next` is left untouched
        // and the caller has to carry on itself; on done, `next` waits in `held` until the test
        // calls it, which plays the part of the ad being closed.
        breaks.push_back(where);
        if (!ad_at_breaks) return game::outcome::failed;
        held = std::move(next);
        return game::outcome::done;
    }
    game::outcome _showAd(const std::string&) override { return game::outcome::done; }
    bool ad_at_breaks = false;
    std::vector<std::string> breaks;
    std::function<void()> held;
} ads;

class flow : public world_test {
protected:
    void SetUp() override {
        // The base set-up must come first: starting the new game resets the services, which would
        // drop an ads client installed earlier.
        world_test::SetUp();
        show_ad_calls = reward_loads = inter_loads = 0;
        started_with.clear();
        applied.clear();
        // Three levels exist, each with a single wave of one unit at offset 1000. That is far
        // beyond the time a test steps, so the kills come from units the tests make themselves.
        for (int n = 1; n <= 3; ++n)
            assets.write("lvls/" + std::to_string(n),
                         {{"waves", json::array({wave("swordm", 1, 1, 1000)})}});
        ads.start_with = {};
        ads.ad_at_breaks = false;
        ads.breaks.clear();
        // A leftover continuation could carry references from the previous test's game, so it is
        // dropped here.
        ads.held = {};
        game::services::install(&ads);
        // Items applied through the player service leave their names in `applied`, which is how
        // the background test sees a selection take effect.
        player = &test_player::install([](game::itemType& it) { applied.push_back(it.name); });
    }
    king& k() { return *king::local(); }
    test_player* player = nullptr;
    // Reads the spawner of the current scene, so start() must have run.
    float in_timer() { return game::enemy_spawner::local()->in_timer; }
};

TEST_F(flow, pause_stops_the_level_clock_and_resumes_it) {
    start();
    king::playLevel(1);
    seconds(1);
    // Taken after the level has started, so that only the refresh caused by the pause is counted.
    int refreshes = screen(screen::form_status).refreshes;
    king::_pause();
    EXPECT_TRUE(king::isPause());
    EXPECT_EQ(engine::time::scale(), 0);
    EXPECT_EQ(screen(screen::form_status).refreshes, refreshes + 1);
    float before = in_timer();
    // Frames are still stepped here, but at time scale 0 the spawner's timer gains nothing from
    // them.
    seconds(2);
    EXPECT_EQ(in_timer(), before);
    king::_pause();
    EXPECT_FALSE(king::isPause());
    EXPECT_EQ(engine::time::scale(), 1);
    EXPECT_EQ(king::timerPause(), 0);
    seconds(1);
    // The tolerance allows one frame of 1/60 s (about 0.017) but not two (0.033).
    EXPECT_NEAR(in_timer(), before + 1, 0.03);
}

TEST_F(flow, losing_focus_pauses_a_level_but_never_the_menu_or_a_pause) {
    start();
    // No level is running yet, so losing focus has nothing to pause.
    scene->set_focus(false);
    EXPECT_FALSE(king::isPause());
    scene->set_focus(true);
    king::playLevel(1);
    scene->set_focus(false);
    EXPECT_TRUE(king::isPause());
    scene->set_focus(true);
    EXPECT_TRUE(king::isPause());  // gaining focus does nothing
    // _pause is a toggle, so a second loss of focus passed straight to it would resume the level;
    // the state has to be checked first.
    scene->set_focus(false);
    EXPECT_TRUE(king::isPause());
}

TEST_F(flow, play_starts_the_unlocked_level_within_the_list) {
    start();
    // The unlocked number is capped by the number of level files: 99 gives 3, because lvls/1 to
    // lvls/3 exist. 0 stays 0, which is the menu and not a game.
    for (auto [unlocked, expected] : {std::pair{0, 0}, {2, 2}, {99, 3}}) {
        king::unlockedLevel() = unlocked;
        k()._play();
        EXPECT_EQ(king::currentLevel(), expected) << unlocked;
        EXPECT_EQ(king::isGame(), expected > 0);
    }
}

TEST_F(flow, starting_a_level_closes_the_menu_without_bringing_it_back) {
    start();
    test_form& main = screen(screen::form_main);
    ASSERT_TRUE(main.shown());
    k()._selectLevel(2);
    EXPECT_EQ(king::currentLevel(), 2);
    EXPECT_FALSE(main.shown());
    EXPECT_FALSE(game::form::window());
    // The flag that keeps the menu away must be down again once the level runs, or it would still
    // apply to the next window that closes.
    EXPECT_FALSE(game::form::forceDontShowMain());
}

TEST_F(flow, the_navigation_buttons) {
    start();
    k()._selectLevel(1);
    k()._nextLeve();
    EXPECT_EQ(king::currentLevel(), 2);
    k()._retry();
    EXPECT_EQ(king::currentLevel(), 2);
    k()._goToSelectLevels();
    EXPECT_EQ(king::currentLevel(), 0);
    EXPECT_TRUE(screen(screen::form_levels).shown());
    EXPECT_EQ(game::form::window().get(), &screen(screen::form_levels));
    k()._leftStage();
    k()._rightStage();
    // The stage buttons reach the levels screen as writes with a bare key, "left" or "right", and
    // an empty value.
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
    // The message goes to the object that carries the controller, with the level number as an int
    // inside a std::any.
    scene->find("game")->send_message("_selectLevel", 3);
    EXPECT_EQ(king::currentLevel(), 3);
    scene->find("game")->send_message("_retry");
    EXPECT_EQ(king::currentLevel(), 3);
    engine::log::capture cap;
    // An argument of the wrong type is refused with a log line and the running level stays as it
    // was, here 3.
    scene->find("game")->send_message("_selectLevel", std::string("two"));
    EXPECT_EQ(king::currentLevel(), 3);
    EXPECT_TRUE(cap.contains("_selectLevel needs a level number"));
}

TEST_F(flow, ok_on_the_enemy_viewer_resumes_what_it_paused) {
    start();
    king::playLevel(1);
    screen(screen::form_viewer).show();
    king::currentOpenedItem() = std::make_shared<game::itemType>();
    king::_pause();
    // This flag tells a pause made by the viewer from one the player asked for; _okEnemy resumes
    // only when it is set, and clears it.
    king::isCurrentShowEnemyPausing() = true;
    k()._okEnemy();
    EXPECT_FALSE(screen(screen::form_viewer).shown());
    EXPECT_EQ(king::currentOpenedItem(), nullptr);
    EXPECT_FALSE(king::isPause());
    EXPECT_FALSE(king::isCurrentShowEnemyPausing());
    king::_pause();
    k()._okEnemy();  // not paused by the viewer: stays paused
    EXPECT_TRUE(king::isPause());
}

TEST_F(flow, each_stage_shows_its_own_backdrop_unless_a_background_is_selected) {
    start();
    engine::object* backs = scene->find("camera")->find_child("#backs");
    // Lists the active children of "#backs" by name. Comparing the whole list also proves that the
    // other backdrops are off.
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
    // The level count is split into thirds: of 60, levels up to 20 are meadow, 21 to 40 siege and
    // the rest wastes; of 6, level 3 is already siege. A level past the end keeps the last look,
    // and a count of 0 must fall back to the first.
    const row rows[] = {{0, 60, "meadow"},  {1, 60, "meadow"},  {20, 60, "meadow"},
                        {21, 60, "siege"},  {40, 60, "siege"},  {41, 60, "wastes"},
                        {60, 60, "wastes"}, {75, 60, "wastes"}, {3, 6, "siege"},
                        {6, 6, "wastes"},   {1, 0, "meadow"}};
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.level) + " of " + std::to_string(r.levels));
        // Both values are set directly, so no 60 level files are needed and no level is started.
        king::maxLevels() = r.levels;
        king::currentLevel() = r.level;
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
    king::selectedSession()[game::item_groups::background] = chosen;
    // Start-up may have applied items of its own, so the list is emptied to leave just what
    // changeBackground applies.
    applied.clear();
    king::changeBackground();
    EXPECT_EQ(applied, (std::vector<std::string>{"night"}));
}

TEST_F(flow, the_controller_drives_the_touch_control_every_frame) {
    start();
    frames(5);
    EXPECT_EQ(player->controls, 5);
}

TEST_F(flow, ad_pressure_grows_with_play_and_waits_for_a_break_to_be_spent) {
    start();
    seconds(1);
    // One second of play adds 1/120, so the pressure reaches 1 after two minutes. The tolerance is
    // smaller than one frame's share (about 0.00014), so a frame missed or counted twice would
    // fail.
    EXPECT_NEAR(king::adTimer(), 1.0 / 120, 1e-4);
    // Due, on the menu or in a level, nothing shows an ad by itself: only a break does.
    for (int level : {0, 1}) {
        king::playLevel(level);
        // A value of 1 means an ad is due. It must go on growing past that, not be spent or reset
        // by the passing of time.
        king::adTimer() = 1;
        seconds(1);
        EXPECT_EQ(show_ad_calls, 0) << level;
        EXPECT_GT(king::adTimer(), 1.0f) << "the pressure is kept for the next break";
    }
}

TEST_F(flow, no_pause_however_long_shows_an_interstitial_whatever_is_open_in_it) {
    start();
    auto& market = scene->create("market").add_component<test_form>();
    // The screens service finds a form by its kind, so this one answers for the market.
    market.kind = static_cast<int>(screen::form_market);
    struct pause_case {
        const char* name;
        std::optional<game::screen> open;
    };
    const pause_case cases[] = {
        {"the pause alone", std::nullopt},
        {"the market", screen::form_market},
        {"a new enemy's card", screen::form_viewer},
    };
    for (const auto& c : cases) {
        // The previous round ends still paused, and _pause is a toggle, so this relies on
        // playLevel having ended that pause; otherwise the _pause below would resume the level.
        king::playLevel(1);
        king::adTimer() = 1;
        king::_pause();
        if (c.open) game::services::screens().show(*c.open);
        // The pause timer has to count while the time scale is 0, or it could not pass 40 below.
        seconds(40);
        if (c.open) game::services::screens().hide(*c.open);
        // One more second gives anything triggered by closing the screen the chance to run.
        seconds(1);
        EXPECT_EQ(show_ad_calls, 0) << c.name;
        EXPECT_TRUE(ads.breaks.empty()) << c.name;
        EXPECT_GT(king::timerPause(), 40) << c.name;
    }
}

TEST_F(flow, a_result_panels_buttons_are_a_break_before_the_next_level) {
    start();
    struct button_case {
        const char* name;
        void (king::*press)();
        int level_after;
    };
    const button_case cases[] = {{"retry", &king::_retry, 2}, {"next", &king::_nextLeve, 3}};
    for (const auto& c : cases) {
        for (bool ad : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (ad ? " with an ad" : " without one"));
            ads.ad_at_breaks = ad;
            ads.breaks.clear();
            k()._selectLevel(2);
            king::delcareWin();
            // The id changes with every level start. The level number could not show this for
            // retry, which goes from 2 to 2.
            const int id = king::currentGlobalLevelID();
            (k().*c.press)();
            EXPECT_EQ(ads.breaks, (std::vector<std::string>{"result"}));
            EXPECT_EQ(king::currentGlobalLevelID() == id, ad)
                << "with an ad the level waits for its close";
            if (ad) {
                EXPECT_TRUE(king::isGameFinish()) << "the result panel stays under the ad";
                ASSERT_TRUE(ads.held);
                // `held` is emptied before the call, so the continuation runs once and a new one
                // could be stored while it runs.
                std::exchange(ads.held, {})();
            }
            EXPECT_EQ(king::currentLevel(), c.level_after);
            EXPECT_FALSE(king::isGameFinish());
            EXPECT_FALSE(game::form::window()) << "a level shows no window";
        }
    }
    // A retry in the middle of a level is no break (no result panel offers one then).
    ads.ad_at_breaks = true;
    ads.breaks.clear();
    k()._retry();
    EXPECT_TRUE(ads.breaks.empty());
    EXPECT_FALSE(king::isGameFinish());
}

TEST_F(flow, the_ad_loaders_run_from_three_seconds_every_ten) {
    start();
    // The steps land 0.1 s either side of the first load at 3 s: 174 frames, then 12 more. Ten
    // seconds later, at 13.1 s, the load due at 13 s has run and the one at 23 s has not.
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
    // This replaces the whole "meta" asset from the base set-up and has to be written before
    // start() reads it.
    assets.write("meta", {{"adsConfig", {{"appID", "app-7"}}}});
    start();
    EXPECT_EQ(started_with, "app-7");
    EXPECT_EQ(screen(screen::form_toolTip).shows, 0);

    for (int failure = 0; failure < 2; ++failure) {
        // The scene goes before its game ends, since its parts use the game's state. Starting the
        // new game resets the services, so the ads client is installed again.
        scene.reset();
        current_game.start();
        game::services::install(&ads);
        // Neither lambda captures anything, so both convert to one function pointer type, which
        // the conditional needs; a capture would stop this compiling. The throwing one must spell
        // out its return type, as it would otherwise be void.
        ads.start_with = failure == 0 ? [](const std::string&) { return game::outcome::failed; }
                                      : [](const std::string&) -> game::outcome {
            throw std::runtime_error("no client");
        };
        start();
        test_form& tip = screen(screen::form_toolTip);
        EXPECT_EQ(tip.shows, 1);
        EXPECT_EQ(tip.last_text(), "error 100, report now");
        EXPECT_EQ(king::gold(), 50);  // start-up went on
        EXPECT_EQ(king::currentLevel(), 0);
    }
}

TEST_F(flow, without_screens_the_flow_still_runs) {
    // The forms are still in the scene, but without the test's screens service the controller
    // cannot reach them.
    start(false);
    king::playLevel(1);
    make_unit({5, -5}).kill();
    // The result is declared a short while after the last kill, not in the same frame.
    seconds(0.6);
    EXPECT_EQ(king::declaredResult(), true);
    EXPECT_EQ(king::unlockedLevel(), 2);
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
    // Offset 1000 plus one unit at period 1.
    EXPECT_EQ(out["wave_length"], 1000 + 1);
    EXPECT_EQ(out["kills"], 1);
    EXPECT_EQ(out["result"], "win");
    EXPECT_EQ(out["gold"], king::gold());
    EXPECT_EQ(out["unlocked_level"], 2);
    EXPECT_TRUE(out["items"].is_object());
}

}  // namespace
}  // namespace game_test
