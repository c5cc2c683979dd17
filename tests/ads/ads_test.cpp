// The controller's ad operations over the offline and silent clients: offers, rewards,
// loading, pacing and the placeholder panel.
#include <fstream>
#include <iterator>
#include <limits>
#include <thread>

#include "ads/ad_client.hpp"
#include "ads/ad_host.hpp"
#include "ads/king_ads.hpp"
#include "ads/offline_client.hpp"
#include "ads/silent_client.hpp"
#include "contracts/meta.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_text.hpp"
#include "game/game_fixture.hpp"
#include "ui/form_adv.hpp"

using namespace game;
using game_test::json;

namespace {

// Fixture with two small levels and a fixed ad configuration. Tests use two clocks: seconds() runs
// the game, while client_time() moves the ad client to a given moment and delivers what it has
// queued.
class ads_test : public game_test::world_test {
protected:
    // The base fixture is set up first because the assets are written through it. Both offer
    // shares are 0 so that chance does not pick the offer, and a test that needs another meta file
    // writes it before start(). Two level files make level 2 the last one.
    void SetUp() override {
        world_test::SetUp();
        assets.write(
            "meta",
            {{"precentToShowSkipLevel", 0},
             {"precentToShowGift2", 0},
             {"adsConfig", {{"appID", "app"}, {"adUnitId", "inter"}, {"testDevice", "device-7"}}},
             {"unitAds", {"rewarded", "", "", "", "ski"}}});
        assets.write("lvls/1", {{"bonus", 100}, {"waves", json::array()}});
        assets.write("lvls/2", {{"bonus", 100}, {"waves", json::array()}});
        king_ads::install();
    }

    // An offline client, installed; loads take one second.
    ads::offline_client& offline(double failure_rate = 0, double countdown = 5) {
        ads::offline_settings s;
        s.load_seconds = 1;
        s.failure_rate = failure_rate;
        s.countdown = countdown;
        // The shipped placeholder, in the scratch asset folder.
        std::ifstream shipped(std::string(ARROWKEEP_SOURCE_DIR) +
                              "/assets/prefabs/ui/ad_panel.json");
        assets.write_text("prefabs/ui/ad_panel",
                          std::string(std::istreambuf_iterator<char>(shipped), {}));
        auto c = std::make_unique<ads::offline_client>(s);
        // The plain pointer is taken before the client is moved into install, which then owns it.
        // The returned reference is good only while this client stays installed.
        auto* raw = c.get();
        ads::install(std::move(c));
        return *raw;
    }
    // Real time goes by for the client, which then hands out its notifications.
    void client_time(double now) {
        // now is a point in time, not a step, so calls within one test pass growing values.
        // Updating first lets whatever comes due at that moment be delivered in the same call.
        ads::client().update(now);
        ads::client().deliver();
    }
    // Fits a client that loads at once, since no time passes here; the one second load of
    // offline() would not be over. A failed ASSERT leaves only this helper, and the calling test
    // runs on.
    void loaded_rewarded_video() {
        king_ads::Contin_loadRewardAd();
        client_time(0);
        ASSERT_TRUE(ads::client().rewarded_is_loaded());
    }
    game_test::test_form& tip() { return screen(screen::form_toolTip); }
};

// 1000 + 150 = 1150 is expected both in the live gold and in the stored preferences, so a reward
// that is paid but not saved fails here.
TEST_F(ads_test, a_gift_video_pays_the_gift_stores_it_and_says_so) {
    start();
    king::setGold(1000);
    loaded_rewarded_video();
    king_ads::_showAd("gift");
    client_time(0);
    EXPECT_EQ(king::gold(), 1150);
    EXPECT_EQ(engine::prefs::global().get("gaegoepipg"), 1150);
    EXPECT_EQ(tip().last_text(), "you recieved 150");
    EXPECT_TRUE(tip().shown());
}

TEST_F(ads_test, the_larger_gift_is_offered_and_paid_when_the_draw_falls_below_its_share) {
    // Written before start() and replacing the fixture's whole meta file, which is why unitAds is
    // given again. A share of 1 makes the draw choose the larger gift.
    assets.write("meta", {{"precentToShowGift2", 1}, {"unitAds", {"r", "", "", "", "ski"}}});
    start();
    connect_offers();
    king::playLevel(0);
    EXPECT_EQ(king::currentAdName(), "gift2");
    king::setGold(0);
    loaded_rewarded_video();
    // The button still asks for plain "gift"; the offer drawn earlier, gift2, decides that 250 is
    // paid.
    king_ads::_showAd("gift");
    client_time(0);
    EXPECT_EQ(king::gold(), 250);
    EXPECT_EQ(tip().last_text(), "you recieved 250");
}

TEST_F(ads_test, two_gift_videos_in_a_row_both_pay) {
    start();
    king::setGold(0);
    // Each round loads again because a video is used up by being shown. Two gifts of 150 make 300.
    for (int k = 0; k < 2; ++k) {
        loaded_rewarded_video();
        king_ads::_showAd("gift");
        client_time(0);
    }
    EXPECT_EQ(king::gold(), 300);
}

// The level gold and the bonus add up to 40 + 100 = 140. One share on top of 500 gives 640 for x2,
// two shares give 780 for x3.
TEST_F(ads_test, the_bonus_pays_the_level_gold_and_bonus_once_for_x2_and_twice_for_x3) {
    struct {
        const char* offer;
        int gold;
        const char* said;
    } cases[] = {{"bon", 640, "you got x2 gold"}, {"bon2", 780, "you got x3 gold"}};
    for (auto& c : cases) {
        start();
        king::playLevel(1);
        king::goldEarned() = 40;
        king::setGold(500);
        king::currentAdName() = c.offer;
        loaded_rewarded_video();
        king_ads::_showAd("bon");
        client_time(0);
        EXPECT_EQ(king::gold(), c.gold) << c.offer;
        EXPECT_EQ(tip().last_text(), c.said);
        // Each case gets a new scene and game state, and the controller is installed again before
        // the next start().
        scene.reset();
        current_game.start();
        king_ads::install();
    }
}

TEST_F(ads_test, a_reward_on_top_of_gold_at_the_top_stays_at_the_top) {
    // A store edited up to the largest gold must not wrap round to a debt when a video pays.
    const int top = std::numeric_limits<int>::max();
    for (const char* offer : {"gift", "gift2", "bon", "bon2"}) {
        SCOPED_TRACE(offer);
        start();
        king::playLevel(1);
        // Gold earned is itself near the limit, so adding the bonus of 100 would already overflow
        // an int before the sum reaches the player's gold. For the gifts, top - 3 plus 150 is the
        // sum that must stop at top.
        king::goldEarned() = top - 5;
        king::setGold(top - 3);
        king::currentAdName() = offer;
        loaded_rewarded_video();
        // The request names only the kind, "bon" or "gift"; the exact offer is the one put into
        // currentAdName above.
        king_ads::_showAd(std::string(offer).starts_with("bon") ? "bon" : "gift");
        client_time(0);
        EXPECT_EQ(king::gold(), top);
        EXPECT_EQ(engine::prefs::global().get("gaegoepipg"), top);
        scene.reset();
        current_game.start();
        king_ads::install();
    }
}

// The first skip goes from level 1 to 2. The second starts at the last level, so the number must
// stay there while the message still names it.
TEST_F(ads_test, a_skip_unlocks_the_next_level_but_not_beyond_the_last) {
    start();
    king::setUnlockedLevel(1);
    loaded_rewarded_video();
    king_ads::_showAd("ski");
    client_time(0);
    EXPECT_EQ(king::currentAdName(), "ski");
    EXPECT_EQ(king::unlockedLevel(), 2);
    EXPECT_EQ(tip().last_text(), "you unlocked lvl 2");

    loaded_rewarded_video();
    king_ads::_showAd("ski");
    client_time(0);
    EXPECT_EQ(king::unlockedLevel(), king::maxLevels()) << "the last level stays the last";
    EXPECT_EQ(tip().last_text(), "you unlocked lvl " + std::to_string(king::maxLevels()));
}

// The reward name comes from the fifth entry of unitAds. With another text there the video plays
// but unlocks nothing, so that entry has to stay "ski" for skips to work.
TEST_F(ads_test, a_skip_pays_only_when_the_fifth_ad_unit_reads_ski) {
    assets.write("meta", {{"unitAds", {"r", "", "", "", "something else"}}});
    start();
    king::setUnlockedLevel(1);
    loaded_rewarded_video();
    king_ads::_showAd("ski");
    client_time(0);
    EXPECT_EQ(king::currentAdReward(), "something else");
    EXPECT_EQ(king::unlockedLevel(), 1);
}

TEST_F(ads_test, a_video_not_ready_says_wait_and_asks_for_one_at_most_every_ten_seconds) {
    auto& c = offline();
    start();
    seconds(0.5);
    // Counted after start() and half a second of play, so that loads asked for by then do not
    // disturb the comparison. The first request must add exactly one; the second, a second later,
    // repeats the message but adds none.
    int loads = ad_report::rewarded_loads();
    king_ads::_showAd("gift");
    EXPECT_EQ(tip().last_text(), "wait ad loading..");
    EXPECT_EQ(ad_report::rewarded_loads(), loads + 1);
    EXPECT_EQ(c.last_test_device(), "device-7");
    seconds(1);
    king_ads::_showAd("gift");
    EXPECT_EQ(tip().last_text(), "wait ad loading..");
    EXPECT_EQ(ad_report::rewarded_loads(), loads + 1) << "asked again within ten seconds";
}

// The first video is loaded at 1.0, seen open at 3 and closed before its five seconds are over, so
// it pays nothing. The second opens at 10 and pays at 15. The load in between is needed because
// showing the first one used it up.
TEST_F(ads_test, an_offline_video_closed_early_pays_nothing_and_one_watched_to_the_end_pays) {
    auto& c = offline(0, 5);
    start();
    king::setGold(0);
    king_ads::Contin_loadRewardAd();
    client_time(0.5);
    EXPECT_FALSE(c.rewarded_is_loaded()) << "a load takes its time";
    client_time(1.0);
    ASSERT_TRUE(c.rewarded_is_loaded());
    king_ads::_showAd("gift");
    client_time(3);
    ASSERT_NE(c.panel(), nullptr);
    c.close();
    client_time(3.1);
    EXPECT_EQ(king::gold(), 0);
    EXPECT_EQ(c.panel(), nullptr);
    EXPECT_FALSE(c.rewarded_is_loaded()) << "a shown video is spent";

    king_ads::Contin_loadRewardAd();
    client_time(10);
    ASSERT_TRUE(c.rewarded_is_loaded());
    king_ads::_showAd("gift");
    client_time(10);
    client_time(15);
    EXPECT_EQ(king::gold(), 150) << "paid when the countdown ran out";
    c.close();
    client_time(15.1);
    EXPECT_EQ(king::gold(), 150) << "closing afterwards pays nothing more";
}

// The tool tip comes up once when the reward is paid, hidden behind the panel, and once more after
// the close. The counter shows is compared because the text alone would be the same both times.
TEST_F(ads_test, a_reward_paid_under_the_placeholder_is_said_again_once_it_is_closed) {
    auto& c = offline(0, 5);
    start();
    king::setGold(0);
    king_ads::Contin_loadRewardAd();
    client_time(1);
    king_ads::_showAd("gift");
    client_time(1.1);
    client_time(6.5);
    ASSERT_EQ(king::gold(), 150) << "watched to the end";
    ASSERT_TRUE(c.showing()) << "the panel still covers the tool tip";
    int shows = tip().shows;
    c.close();
    client_time(6.6);
    EXPECT_EQ(tip().shows, shows + 1);
    EXPECT_EQ(tip().last_text(), "you recieved 150");
    // A video closed early said nothing, so nothing comes up after it.
    king_ads::Contin_loadRewardAd();
    // The last update was at 6.6, so by 8 the one second load is done. Closing at 8.1 is far short
    // of the countdown, and the tip count must not move.
    client_time(8);
    king_ads::_showAd("gift");
    client_time(8.1);
    shows = tip().shows;
    c.close();
    client_time(8.2);
    EXPECT_EQ(tip().shows, shows);
}

// The video is shown at about 1 with five seconds to run. At 4.5 between one and two seconds
// remain and the label reads 2, so the number is rounded up. By 6.2 the time is over, and close
// takes the place of skip.
TEST_F(ads_test, the_placeholder_counts_down_and_offers_close_only_afterwards) {
    auto& c = offline(0, 5);
    start();
    king_ads::Contin_loadRewardAd();
    client_time(1);
    king_ads::_showAd("gift");
    client_time(1.2);
    engine::object* p = c.panel();
    ASSERT_NE(p, nullptr);
    auto text = [&](const char* path) {
        return p->find(path)->get_component_in_children<engine::ui_text>(true)->text;
    };
    EXPECT_EQ(text("frame/countdown"), "5");
    EXPECT_EQ(text("frame/kind"), "rewarded video: watch to the end for your reward");
    EXPECT_FALSE(p->find("close")->active_self());
    EXPECT_TRUE(p->find("skip")->active_self()) << "a video can be left early";
    client_time(4.5);
    EXPECT_EQ(text("frame/countdown"), "2");
    EXPECT_TRUE(p->find("frame/countdown")->active_self());
    client_time(6.2);
    EXPECT_EQ(text("frame/countdown"), "");
    EXPECT_FALSE(p->find("frame/countdown")->active_self()) << "no empty disc once it has run";
    EXPECT_TRUE(p->find("close")->active_self());
    EXPECT_FALSE(p->find("skip")->active_self());
    p->find("close")->get_component<engine::ui_button>()->click();
    EXPECT_FALSE(c.showing());
}

// No video is shown here, so the reward name is set by hand. The thread is joined before the first
// check: the notification has certainly been raised by then, and gold still at 0 proves that it
// waits for deliver() on this thread.
TEST_F(ads_test, notifications_raised_on_another_thread_arrive_only_on_delivery) {
    start();
    king::setGold(0);
    king::currentAdReward() = "gift";
    ads::ad_client& c = ads::client();
    std::thread other([&] { c.notify(&ads::ad_client::on_rewarded); });
    other.join();
    EXPECT_EQ(king::gold(), 0);
    c.deliver();
    EXPECT_EQ(king::gold(), 150);
}

TEST_F(ads_test, an_interstitial_that_fails_to_load_is_replaced_on_the_next_loader_run) {
    // A failure rate of 1 makes every load fail.
    auto& c = offline(1);
    start();
    king_ads::CONT_loadInterAd();
    // Held as a shared pointer, so the old ad can still be examined after the controller has
    // replaced it.
    auto first = king_ads::currentAd();
    ASSERT_TRUE(first);
    client_time(2);
    EXPECT_TRUE(first->destroyed()) << "a failed load is destroyed";
    EXPECT_EQ(ad_report::interstitial_failed(), 1);
    seconds(6);  // past interAdTimer
    king_ads::CONT_loadInterAd();
    EXPECT_NE(king_ads::currentAd(), first);
    EXPECT_FALSE(king_ads::currentAd()->destroyed());
    (void)c;
}

// No ad_host is in the scene, and six seconds of play leave the ad still loading, so the loader
// replaces it. Only client_time(100) completes the second one, after which another run past the
// wait must keep it.
TEST_F(ads_test, a_loaded_interstitial_is_kept_and_one_still_loading_is_asked_for_again) {
    offline();
    start();
    king_ads::CONT_loadInterAd();
    auto first = king_ads::currentAd();
    seconds(6);
    king_ads::CONT_loadInterAd();
    auto second = king_ads::currentAd();
    EXPECT_NE(second, first) << "still loading after interAdTimer: replaced";
    EXPECT_TRUE(first->destroyed());
    client_time(100);
    ASSERT_TRUE(second->is_loaded());
    seconds(6);
    king_ads::CONT_loadInterAd();
    EXPECT_EQ(king_ads::currentAd(), second);
}

// Follows one ad through its whole course: due but not shown, refused, shown, closed, and due
// again with nothing loaded. The ad_host lets seconds() carry the client's notifications too, so
// the close arrives without client_time().
TEST_F(ads_test, only_a_break_shows_a_due_interstitial_and_what_follows_waits_for_its_close) {
    start();
    scene->create("ads").add_component<ad_host>();
    king_ads::CONT_loadInterAd();
    client_time(0);
    ASSERT_TRUE(king_ads::currentAd()->is_loaded());
    // Due for a long time, in a level, paused, on the menu: no ad comes by itself.
    for (int level : {1, 0}) {
        king::playLevel(level);
        king::adTimer() = 2;
        seconds(1);
        if (level > 0) {
            king::_pause();
            seconds(30);
            king::_pause();
        }
    }
    EXPECT_EQ(ad_report::interstitial_shown(), 0);
    EXPECT_GE(king::adTimer(), 2.0f);

    int ran = 0;
    auto next = [&] { ++ran; };
    // The break needs a pressure of at least 1: 0.5 is refused and 1 is accepted. A false return
    // does not run next, as ran is still 0 after two refusals, so the caller has to go on by
    // itself.
    king::adTimer() = 0.5f;
    EXPECT_FALSE(king_ads::interstitial_break("result", next)) << "not due";
    king::adTimer() = 1;
    EXPECT_TRUE(king_ads::interstitial_break("result", next));
    EXPECT_EQ(ad_report::interstitial_shown(), 1);
    EXPECT_FALSE(king_ads::interstitial_break("menu", next)) << "one ad at a time";
    EXPECT_EQ(ran, 0) << "what comes next waits for the close";
    seconds(0.1);
    EXPECT_EQ(ran, 1) << "the silent ad closes at the next delivery";
    EXPECT_LT(king::adTimer(), 0.1f) << "opening the ad takes the pressure back to 0";
    ASSERT_EQ(ad_report::interstitials().size(), 1u);
    EXPECT_EQ(ad_report::interstitials()[0].where, "result");
    EXPECT_FALSE(ad_report::interstitials()[0].in_level);

    // Due again but nothing loaded: the break goes straight on and asks for one.
    seconds(6);  // past the loader's wait
    king::adTimer() = 1;
    // The count is taken before the loaded ad is dropped, so the one extra load must come from the
    // break itself.
    int loads = ad_report::interstitial_loads();
    king_ads::currentAd()->destroy();
    king_ads::currentAd().reset();
    // A client whose ads never finish loading, so the ad asked for by the break cannot become
    // ready and be shown in the same call.
    struct slow : ads::silent_client {
        std::shared_ptr<ads::interstitial> create_interstitial(const std::string&) override {
            struct never : ads::interstitial {
                void load(const ads::ad_request&) override {}
                bool is_loaded() const override { return false; }
                void show() override {}
                void destroy() override { destroyed_ = true; }
            };
            return std::make_shared<never>();
        }
    };
    ads::install(std::make_unique<slow>());
    EXPECT_FALSE(king_ads::interstitial_break("levels", next));
    EXPECT_EQ(ad_report::interstitial_loads(), loads + 1);
    EXPECT_EQ(ad_report::interstitial_shown(), 1);
}

TEST_F(ads_test, a_due_ad_waits_out_a_loader_that_misses_its_close_before_the_next_level) {
    // A loader run between the show and the close must not replace the ad: the next screen
    // waits for that close, and a replaced ad never says it closed.
    start();
    // The level is won and an ad loaded before the pressure is set to 1, so moving on meets an ad
    // that is both due and ready. The level must change only when client_time(0.1) delivers the
    // close, after a loader run has come in between.
    king::playLevel(1);
    king::delcareWin();
    king_ads::CONT_loadInterAd();
    client_time(0);
    seconds(6);  // the loader may ask for a new ad again
    king::adTimer() = 1;
    const int before = king::currentGlobalLevelID();
    king::local()->_nextLeve();
    EXPECT_EQ(king::currentGlobalLevelID(), before) << "the ad first";
    king_ads::CONT_loadInterAd();
    client_time(0.1);
    EXPECT_EQ(ad_report::interstitial_shown(), 1);
    EXPECT_NE(king::currentGlobalLevelID(), before) << "the next level came after the ad";
    EXPECT_EQ(king::currentLevel(), 2);
}

TEST_F(ads_test, an_interstitial_left_up_a_long_time_is_not_followed_by_another_at_once) {
    auto& c = offline();
    start();
    scene->create("ads").add_component<ad_host>();
    king_ads::CONT_loadInterAd();
    // Past the one second load time; the ad_host added above drives the client during play.
    seconds(1.5);
    ASSERT_TRUE(king_ads::currentAd()->is_loaded());
    king::adTimer() = 1;
    int ran = 0;
    ASSERT_TRUE(king_ads::interstitial_break("menu", [&] { ++ran; }));
    seconds(0.1);
    ASSERT_EQ(ad_report::interstitial_shown(), 1);
    auto shown = king_ads::currentAd();
    // The pressure grows again while nobody closes it, past the loaders' runs.
    king::adTimer() = 1.5f;
    seconds(25);
    EXPECT_EQ(king_ads::currentAd(), shown) << "the ad on screen is not replaced";
    EXPECT_EQ(ran, 0);
    c.close();
    seconds(0.1);
    EXPECT_EQ(ran, 1);
    EXPECT_LT(king::adTimer(), 0.1f) << "closing it takes the pressure back to 0";
    seconds(2);
    EXPECT_EQ(ad_report::interstitial_shown(), 1);
    EXPECT_FALSE(c.showing());
}

TEST_F(ads_test, a_failed_start_up_says_error_100_and_the_game_goes_on) {
    struct broken : ads::silent_client {
        bool initialise(const std::string&) override { throw std::runtime_error("no network"); }
    };
    // Installed before start(), because that is where initialise is called. The exception must be
    // caught there: the player sees the message exactly once and lands on level 0.
    ads::install(std::make_unique<broken>());
    start();
    EXPECT_EQ(tip().last_text(), "error 100, report now");
    EXPECT_EQ(tip().shows, 1);
    EXPECT_EQ(king::currentLevel(), 0);
}

TEST_F(ads_test, the_ad_buttons_reach_the_controller_by_message) {
    start();
    king::setGold(0);
    loaded_rewarded_video();
    // The argument is wrapped as std::string on purpose. std::any keeps the exact type it is
    // given, so a bare literal would arrive as a const char pointer and not match a handler asking
    // for a string.
    scene->find("game")->send_message("_showAd", std::string("gift"));
    client_time(0);
    EXPECT_EQ(king::gold(), 150);
}

// Each accessor must return the component on its own object, so the three are told apart by owner.
// They are added before playLevel(0), which fills in the label; with the larger gift's share at 0
// it reads +150.
TEST_F(ads_test, form_adv_finds_its_label_and_the_controller_hands_out_its_buttons) {
    start();
    connect_offers();
    for (const char* offer : {"gift", "bonus", "ski"})
        scene->find(offer)->add_component<form_adv>();
    ASSERT_NE(form_adv::gift(), nullptr);
    EXPECT_EQ(&form_adv::gift()->owner(), scene->find("gift"));
    EXPECT_EQ(&form_adv::bonus()->owner(), scene->find("bonus"));
    EXPECT_EQ(&form_adv::skip()->owner(), scene->find("ski"));
    king::playLevel(0);
    ASSERT_NE(form_adv::gift()->text(), nullptr);
    EXPECT_EQ(form_adv::gift()->text()->text, "+150 gift");
}

}  // namespace
