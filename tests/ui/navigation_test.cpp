// The ways into and out of every screen and box, played with the scripted finger on the
// shipped scene with the program's own services: closing a screen goes back to the one that
// opened it, and the main menu never shows while a level is loaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ads/ad_client.hpp"
#include "ads/king_ads.hpp"
#include "ads/offline_client.hpp"
#include "contracts/item_type.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/input.hpp"
#include "engine/time/clock.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_scroll_view.hpp"
#include "game/king.hpp"
#include "program/program.hpp"
#include "support/shipped_scene.hpp"
#include "ui/form_enemy.hpp"
#include "ui/form_levels.hpp"
#include "ui/form_market.hpp"
#include "ui/form_status.hpp"
#include "ui/form_toolTip.hpp"
#include "ui/sub_market_item.hpp"

using namespace game;

namespace {

// Plays the real screens with a finger instead of calling click(). press() turns a name into an
// object, checks that it is on screen and taps its middle; the tests then compare form::window(),
// form::currentBox() and the state of king with what a player should see.
class navigation : public game_test::shipped_scene {
protected:
    // Puts the program's own services in, where the market tests use recording screens.
    void install() override { install_services(); }

    // Paths start below screens, so "form_main/play" means the play button of the main menu.
    // press() checks the result for null.
    engine::object* ui(const std::string& path) {
        return world->find("#UI")->find("screens/" + path);
    }
    // No window or no box reads as "", which is how the tables below write it.
    static std::string name_of(const engine::handle<form>& f) { return f ? f->owner().name() : ""; }
    bool main_shown() { return ui("form_main")->active_in_hierarchy(); }

    // Presses and lifts the finger on the middle of `o`, as a person would.
    void tap(const engine::object& o) {
        auto* r = o.get_component<engine::ui_rect>();
        // A fatal check in a helper leaves only that helper; the test that called it goes on to
        // its own checks.
        ASSERT_NE(r, nullptr) << o.name();
        engine::vec2 at = r->canvas_rect().centre();
        engine::input::script::touch_down_canvas(at);
        // Touch down and touch up fall in separate steps, so the press is seen before the release.
        // The two steps after the release let its effects reach the screens before anything is
        // checked.
        step();
        engine::input::script::touch_up_canvas(at);
        step(2);
    }

    // Scrolls the list around `o` until all of it is in sight.
    void bring_into_view(const engine::object& o) {
        auto* view = o.get_component_in_parent<engine::ui_scroll_view>();
        // An object outside any scroll view needs no scrolling.
        if (!view) return;
        const engine::rect window = view->owner().get_component<engine::ui_rect>()->canvas_rect();
        // Tries 51 positions, from 0 to 1 in steps of 0.02, with a step of the world after each so
        // the rects are up to date. The first that fits stays set, ready for the tap.
        for (int k = 0; k <= 50; ++k) {
            view->set_normalized_position(k / 50.0f);
            step();
            engine::rect at = o.get_component<engine::ui_rect>()->canvas_rect();
            // Both corners must lie inside the window; a card cut off at the edge does not count
            // as in sight. One wider than the window never fits and ends in the failure below.
            if (window.contains(at.min) && window.contains(at.max())) return;
        }
        ADD_FAILURE() << o.name() << " never comes into sight";
    }

    // The first market card whose item fits, brought into sight.
    engine::object* card(bool (*fits)(const itemType&)) {
        // The test for a card is a plain function pointer, so the lambdas given to it cannot
        // capture anything. Empty handles and tiles without an item are passed over.
        for (auto& h : form::getForm<form_market>()->myItems)
            if (sub_marketItem* t = h.get(); t && t->m_item && fits(*t->m_item)) {
                bring_into_view(t->button()->owner());
                // Returns the button's object rather than the tile, since that is what a finger
                // has to hit.
                return &t->button()->owner();
            }
        return nullptr;
    }
    // Only an unlocked kind will do, because a tap on a blocked one gives a message and opens
    // nothing.
    engine::object* enemy_card() {
        for (auto& e : form::getForm<form_enemy>()->myItems)
            if (e->shown && e->shown->status() == item_status::unlocked) {
                bring_into_view(*e->tile);
                return e->tile.get();
            }
        return nullptr;
    }
    // Gives the upgrade button of the tile whose action panel is open, or null when none is. The
    // tests also use that null as their proof that no card shows its actions. It does not scroll:
    // the card was brought into sight when it was pressed.
    engine::object* open_card_upgrade() {
        sub_marketItem* open = nullptr;
        for (auto& h : form::getForm<form_market>()->myItems)
            if (sub_marketItem* t = h.get(); t && t->onClickObj && t->onClickObj->active_self())
                open = t;
        return open ? &open->upgradeButton->owner() : nullptr;
    }

    // A person's move: a button by its path under the screens, one of the named cards, or
    // the back key.
    void press(const std::string& what) {
        // The back key has no target on screen, so it returns before the lookup and the checks on
        // visibility.
        if (what == "back") {
            engine::input::script::back();
            step(2);
            return;
        }
        engine::object* target = nullptr;
        if (what == "card to buy")
            target = card([](const itemType& i) { return i.status() == item_status::unlocked; });
        else if (what == "card of the bow")
            target = card([](const itemType& i) {
                // The conditions run from left to right, so upgradeConfig is read only for a
                // selected weapon. Without steps there would be no upgrade to open.
                return i.group == item_groups::weabon && i.selected &&
                       !i.upgradeConfig->steps.empty();
            });
        else if (what == "upgrade on the card")
            target = open_card_upgrade();
        else if (what == "enemy card")
            target = enemy_card();
        else
            target = ui(what);
        ASSERT_NE(target, nullptr) << what;
        // Without this check the finger would go down where a hidden button would be and could
        // press something else.
        ASSERT_TRUE(target->active_in_hierarchy()) << what << " is not on screen";
        tap(*target);
    }

    // Must start from the main menu. It ends in a running level with the pause panel up and no box
    // open, which is where the ways from a pause begin.
    void open_level_paused() {
        press("form_main/play");
        // Waits at most 180 steps for the announcement and stops as soon as it is up. In later
        // levels of the same test the kind is already known, so the loop may simply run out.
        ASSERT_TRUE(king::isGame());
        // A new store meets its first enemy kind at once: its card is read and closed first.
        for (int k = 0; k < 180 && !ui("form_viewer")->active_in_hierarchy(); ++k) step();
        if (ui("form_viewer")->active_in_hierarchy()) press("form_viewer/ok");
        // The announcement pauses the game itself. Its pause must have ended with OK, or the pause
        // button would be pressed in a game that already stands still.
        ASSERT_FALSE(king::isPause());
        press("form_status/pause/button");
        ASSERT_TRUE(king::isPause());
    }
};

// One press and the state it must lead to. A box lies over its window, so opening one fills box
// and leaves window as it was.
struct move {
    std::string press;
    std::string window;  // what is the window afterwards ("" over a level: none)
    std::string box;     // and the box
};

// A round trip: each one ends where it began, in the main menu or in the paused level.
struct way {
    const char* name;
    bool in_level;  // from a paused level, else from the main menu
    std::vector<move> moves;
};

TEST_F(navigation,
       the_enemy_list_opened_from_the_pauses_shop_closes_back_to_the_shop_and_the_pause) {
    // As it was met: pause, SHOP, ENEMIES, the red X, RESUME.
    open_level_paused();
    const int level = king::currentLevel();
    // Remembers where the log of shown screens stands, since the menu shown before the level is in
    // it too. The loop at the end looks only at what came later, and so catches a menu that
    // flashed up between two checks.
    const std::size_t log_from = form::shown_log().size();
    press("form_status/market");
    EXPECT_EQ(name_of(form::window()), "form_market");
    press("form_market/enemies");
    EXPECT_EQ(name_of(form::window()), "form_enemy");
    press("form_enemy/close");
    EXPECT_EQ(name_of(form::window()), "form_market") << "the X goes back to the shop";
    EXPECT_FALSE(main_shown());
    press("form_market/close");
    EXPECT_EQ(name_of(form::window()), "") << "and the shop's X to the level";
    EXPECT_FALSE(main_shown());
    EXPECT_TRUE(ui("form_status/paused")->active_in_hierarchy());
    press("form_status/paused/panel/resume");
    EXPECT_FALSE(king::isPause());
    // Lets the battle run on, so that a menu arriving late would also be seen.
    seconds(3);
    EXPECT_FALSE(main_shown()) << "the battle runs without the menu over it";
    EXPECT_EQ(king::currentLevel(), level);
    for (std::size_t k = log_from; k < form::shown_log().size(); ++k)
        EXPECT_NE(form::shown_log()[k], "form_main") << "at " << k;
}

TEST_F(navigation, every_screen_and_box_closes_back_to_the_one_that_opened_it) {
    // In the back key rows one press takes off one layer: from the viewer over the enemy list, the
    // first closes the viewer, the second returns to the market, and the next one there to the
    // menu or the paused level.
    const way ways[] = {
        {"menu, shop, enemies",
         false,
         {{"form_main/market", "form_market", ""},
          {"form_market/enemies", "form_enemy", ""},
          {"form_enemy/close", "form_market", ""},
          {"form_market/close", "form_main", ""}}},
        {"menu, enemies",
         false,
         {{"form_main/enemies", "form_enemy", ""}, {"form_enemy/close", "form_main", ""}}},
        {"menu, levels",
         false,
         {{"form_main/levels", "form_levels", ""}, {"form_levels/close", "form_main", ""}}},
        {"menu, shop, buy box",
         false,
         {{"form_main/market", "form_market", ""},
          {"card to buy", "form_market", "form_buy"},
          {"form_buy/no", "form_market", ""},
          {"form_market/close", "form_main", ""}}},
        {"menu, shop, upgrade box",
         false,
         {{"form_main/market", "form_market", ""},
          {"card of the bow", "form_market", ""},
          {"upgrade on the card", "form_market", "form_upgrade"},
          {"form_upgrade/later", "form_market", ""},
          {"form_market/close", "form_main", ""}}},
        {"menu, enemies, viewer",
         false,
         {{"form_main/enemies", "form_enemy", ""},
          {"enemy card", "form_enemy", "form_viewer"},
          {"form_viewer/ok", "form_enemy", ""},
          {"form_enemy/close", "form_main", ""}}},
        {"menu, shop, enemies, viewer",
         false,
         {{"form_main/market", "form_market", ""},
          {"form_market/enemies", "form_enemy", ""},
          {"enemy card", "form_enemy", "form_viewer"},
          {"form_viewer/ok", "form_enemy", ""},
          {"form_enemy/close", "form_market", ""},
          {"form_market/close", "form_main", ""}}},
        {"menu, settings",
         false,
         {{"form_main/settings", "form_main", "form_settings"},
          {"form_settings/panel/close", "form_main", ""}}},
        {"menu, the back key all the way",
         false,
         {{"form_main/market", "form_market", ""},
          {"form_market/enemies", "form_enemy", ""},
          {"enemy card", "form_enemy", "form_viewer"},
          {"back", "form_enemy", ""},
          {"back", "form_market", ""},
          {"card to buy", "form_market", "form_buy"},
          {"back", "form_market", ""},
          {"back", "form_main", ""},
          {"form_main/settings", "form_main", "form_settings"},
          {"back", "form_main", ""}}},
        {"pause, shop, enemies, viewer",
         true,
         {{"form_status/market", "form_market", ""},
          {"form_market/enemies", "form_enemy", ""},
          {"enemy card", "form_enemy", "form_viewer"},
          {"form_viewer/ok", "form_enemy", ""},
          {"form_enemy/close", "form_market", ""},
          {"form_market/close", "", ""}}},
        {"pause, shop, buy box",
         true,
         {{"form_status/market", "form_market", ""},
          {"card to buy", "form_market", "form_buy"},
          {"form_buy/no", "form_market", ""},
          {"form_market/close", "", ""}}},
        {"pause, shop, upgrade box",
         true,
         {{"form_status/market", "form_market", ""},
          {"card of the bow", "form_market", ""},
          {"upgrade on the card", "form_market", "form_upgrade"},
          {"form_upgrade/later", "form_market", ""},
          {"form_market/close", "", ""}}},
        {"pause, settings",
         true,
         {{"form_status/paused/panel/settings", "", "form_settings"},
          {"form_settings/panel/close", "", ""}}},
        {"pause, the back key all the way",
         true,
         {{"form_status/market", "form_market", ""},
          {"form_market/enemies", "form_enemy", ""},
          {"enemy card", "form_enemy", "form_viewer"},
          {"back", "form_enemy", ""},
          {"back", "form_market", ""},
          {"card of the bow", "form_market", ""},
          {"upgrade on the card", "form_market", "form_upgrade"},
          {"back", "form_market", ""},
          {"back", "", ""},
          {"form_status/paused/panel/settings", "", "form_settings"},
          {"back", "", ""}}},
    };
    king::unlockedLevel() = 10;  // cards to buy and enemies to look at
    // Without gold the buy box still opens; the ways only answer no, so nothing is ever bought.
    king::setGold(0);
    // All ways share one world. Each begins by leaving whatever the last one left open, so a
    // failure in one does not put the next on the wrong screen.
    for (const way& w : ways) {
        SCOPED_TRACE(w.name);
        king::local()->_goToSelectLevels();  // the way back to the menu that QUIT takes
        press("form_levels/close");
        ASSERT_EQ(name_of(form::window()), "form_main");
        if (w.in_level) open_level_paused();
        for (const move& m : w.moves) {
            SCOPED_TRACE(m.press);
            press(m.press);
            EXPECT_EQ(name_of(form::window()), m.window);
            EXPECT_EQ(name_of(form::currentBox()), m.box);
            // The menu is visible exactly when it is the window, also under a box such as the
            // settings, and never behind the market or a level.
            EXPECT_EQ(main_shown(), m.window == "form_main");
            EXPECT_EQ(king::isGame(), w.in_level);
            EXPECT_EQ(king::isPause(), w.in_level) << "a level stays paused under it all";
        }
        if (w.in_level) {
            // Closing the last screen has to bring back the pause panel, not a running game;
            // resuming from it must then end the pause without showing the menu.
            EXPECT_TRUE(ui("form_status/paused")->active_in_hierarchy());
            press("form_status/paused/panel/resume");
            seconds(1);
            EXPECT_FALSE(main_shown());
            EXPECT_FALSE(king::isPause());
        }
    }
}

TEST_F(navigation, the_market_opened_afresh_shows_no_card_open) {
    press("form_main/market");
    press("card of the bow");
    ASSERT_NE(open_card_upgrade(), nullptr) << "the card's actions are open";
    // Back from the enemy list the market is as it was left.
    press("form_market/enemies");
    press("form_enemy/close");
    // Going to the enemy list and back does not count as opening the market afresh, so the panel
    // is still open. Closing to the menu and coming in again does count.
    EXPECT_NE(open_card_upgrade(), nullptr);
    press("form_market/close");
    press("form_main/market");
    EXPECT_EQ(open_card_upgrade(), nullptr) << "reopened, no card shows its actions";
    // The market must also forget which panel was open, not just hide it.
    EXPECT_EQ(form::getForm<form_market>()->currentOnClickObj.get(), nullptr);
}

// What the tool tip says now, if it is up.
std::string tip_said(engine::scene& world) {
    // An absent, hidden or empty tip reads as "". The box decides whether it is up, so text left
    // in a hidden tip does not count.
    auto* tip = form::getForm<form_toolTip>();
    engine::object* box = world.find("#UI")->find("screens/form_toolTip/box");
    if (!tip || !box || !box->active_in_hierarchy() || !tip->text) return "";
    return tip->text->text;
}

TEST_F(navigation, the_arrows_at_the_ends_of_a_list_page_it) {
    for (const char* list : {"form_main/market", "form_main/enemies"}) {
        SCOPED_TRACE(list);
        press(list);
        engine::object* view_object = form::window()->owner().find_child("Scroll View");
        auto* view = view_object->get_component<engine::ui_scroll_view>();
        // Starts at the left end, where only the right arrow may show. The two steps give the
        // arrows time to follow the position.
        view->set_normalized_position(0);
        step(2);
        engine::object* right = view_object->find("more right/mark");
        engine::object* left = view_object->find("more left/mark");
        ASSERT_TRUE(right->active_in_hierarchy()) << "more lies to the right";
        ASSERT_FALSE(left->active_in_hierarchy());
        tap(*right);
        const float paged = view->normalized_position;
        EXPECT_GT(paged, 0.05f) << "a tap on the arrow moves the list";
        const float window = view_object->get_component<engine::ui_rect>()->canvas_rect().size.x;
        // The position runs from 0 to 1, so it is multiplied by the range to get a distance. With
        // a window of 1000 and a range of 2000 a tap moves 800, a position of 0.4; with a range of
        // 500 it moves just 500.
        EXPECT_NEAR(paged * view->scroll_range(), std::min(0.8f * window, view->scroll_range()), 1)
            << "most of a window at a time, as far as the list goes";
        ASSERT_TRUE(left->active_in_hierarchy());
        tap(*left);
        // The way back is as long as the way there, so one tap returns to the start.
        EXPECT_NEAR(view->normalized_position, 0, 1e-4);
        // At the far end the arrow goes no further.
        for (int k = 0; k < 20 && right->active_in_hierarchy(); ++k) tap(*right);
        EXPECT_FLOAT_EQ(view->normalized_position, 1);
        EXPECT_FALSE(right->active_in_hierarchy());
        // Back to the menu, from which the next list is opened.
        press("back");
    }
}

TEST_F(navigation, a_tap_on_what_is_locked_says_what_opens_it) {
    // Low enough that level 5, some enemy kinds and some cards are still locked.
    king::unlockedLevel() = 2;
    struct locked_case {
        const char* name;
        std::vector<std::string> way;
        // Target and message are functions because they are asked for only after the way has been
        // pressed. The message then takes unlock_at from the item on show and not from a number
        // fixed here.
        std::function<engine::object*()> target;
        std::function<std::string()> says;
    };
    // Gives the first entry with the wanted status, or null. The cases below keep references to
    // this lambda and to first_card, so both must outlive the loop.
    auto first_enemy = [](item_status st) -> form_enemy::item* {
        for (auto& e : form::getForm<form_enemy>()->myItems)
            if (e->shown && e->shown->status() == st) return e.get();
        return nullptr;
    };
    auto first_card = [](item_status st) -> sub_marketItem* {
        for (auto& h : form::getForm<form_market>()->myItems)
            if (sub_marketItem* t = h.get(); t && t->m_item && t->m_item->status() == st) return t;
        return nullptr;
    };
    // The levels are counted from 0 in the list: index 4 is level 5, which opens with a win in
    // level 4.
    const locked_case cases[] = {
        {"a level",
         {"form_main/levels"},
         [&] { return &form::getForm<form_levels>()->levels[4].button->owner(); },
         [] { return std::string("win level 4 to open level 5"); }},
        {"an enemy to come",
         {"form_main/enemies"},
         [&] { return first_enemy(item_status::blocked)->tile.get(); },
         [&] {
             return "reach level " +
                    std::to_string(first_enemy(item_status::blocked)->shown->unlock_at) +
                    " to meet it";
         }},
        {"a card not made yet",
         {"form_main/market"},
         [&] { return &first_card(item_status::soon)->button()->owner(); },
         [] { return std::string("coming soon"); }},
        {"a card to come",
         {"form_main/market"},
         [&] { return &first_card(item_status::blocked)->button()->owner(); },
         [&] {
             return "reach level " +
                    std::to_string(first_card(item_status::blocked)->m_item->unlock_at) +
                    " to unlock it";
         }},
    };
    for (const locked_case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& p : c.way) press(p);
        engine::object* target = c.target();
        ASSERT_NE(target, nullptr);
        // The finger can only hit what is in sight, and a locked card may lie far along the list.
        bring_into_view(*target);
        const std::string window = name_of(form::window());
        seconds(4);  // the last message has gone
        // The tip must be empty before the tap, or an earlier message could pass for the answer.
        ASSERT_EQ(tip_said(*world), "");
        tap(*target);
        EXPECT_EQ(tip_said(*world), c.says());
        EXPECT_EQ(name_of(form::window()), window) << "nothing opens";
        EXPECT_EQ(name_of(form::currentBox()), "");
        // Still 0, so the tap on a locked level started nothing.
        EXPECT_EQ(king::currentLevel(), 0);
        // What is locked still reads as locked to anyone looking.
        auto* b = target->get_component<engine::ui_button>();
        ASSERT_NE(b, nullptr);
        // The button answers with a message although it is not interactable, so interactable alone
        // does not tell whether a tap is heard.
        EXPECT_FALSE(b->interactable);
        press("back");
    }
    // Once open, the tap opens it again and says nothing.
    press("form_main/levels");
    king::unlockedLevel() = 5;
    // The level was raised directly while the list was open, so the list has to be drawn again
    // before its button can open level 5.
    form::getForm<form_levels>()->refresh();
    seconds(4);
    tap(form::getForm<form_levels>()->levels[4].button->owner());
    EXPECT_EQ(king::currentLevel(), 5);
    EXPECT_EQ(tip_said(*world), "");
}

TEST_F(navigation, the_trophy_says_that_nobody_is_signed_in) {
    // Any message from the start has gone by then, so the text read below is the answer to the
    // trophy.
    seconds(4);
    press("form_main/trophy");
    EXPECT_EQ(tip_said(*world), "sign in to see the leaderboard");
    EXPECT_EQ(name_of(form::window()), "form_main");
}

// The desktop's ads, which put a panel over everything, with a loaded interstitial in hand.
class interstitials : public navigation {
protected:
    // The scene and the program's services come first, then this client takes the place of theirs.
    // It loads in 0.5 seconds, never fails and lets an ad be closed after 1 second.
    void SetUp() override {
        navigation::SetUp();
        ads::offline_settings o;
        o.load_seconds = 0.5;
        o.failure_rate = 0;
        o.countdown = 1;
        ads::install(std::make_unique<ads::offline_client>(o));
        // Drops any ad in hand and clears the loader's timer, so the call below can load a new one
        // at once. One second then covers the 0.5 it takes to load.
        king_ads::currentAd().reset();
        king::local()->interAdTimer = 0;
        king_ads::CONT_loadInterAd();
        seconds(1);
        ASSERT_TRUE(king_ads::currentAd() && king_ads::currentAd()->is_loaded());
    }
    bool ad_up() {
        // The panel may not exist at all before an ad has been shown, so both a missing and a
        // hidden one mean no ad.
        engine::object* p = world->find("ad panel");
        return p && p->active_in_hierarchy();
    }
    // Waits out the countdown and closes the ad with its close button.
    void close_ad() {
        // A little more than the countdown of 1 second, after which the close button can be used.
        seconds(1.2);
        engine::object* close =
            world->find("ad panel") ? world->find("ad panel")->find("close") : nullptr;
        ASSERT_NE(close, nullptr);
        tap(*close);
        ASSERT_FALSE(ad_up());
    }
    // Back to the menu as QUIT goes, past any ad that comes on the way.
    void to_menu() {
        // An ad that is due may come with the level list or with the menu, so each arrival is
        // checked and cleared before the next press.
        king::local()->_goToSelectLevels();
        if (ad_up()) close_ad();
        press("form_levels/close");
        if (ad_up()) close_ad();
        ASSERT_EQ(name_of(form::window()), "form_main");
    }
    // A due interstitial, loaded and waiting.
    void due() {
        seconds(6);  // past the loader's wait, so it may load a new one
        king_ads::CONT_loadInterAd();
        seconds(1);
        // Set last, when the ad is already loaded, and above the 1 that the tests take as due. The
        // whole call lasts 7 seconds of play, which counts for a screen or a finger held
        // meanwhile.
        king::adTimer() = 1.5f;
    }
};

TEST_F(interstitials, a_due_one_waits_out_every_box_the_market_and_a_pause_however_long) {
    struct wait_case {
        const char* name;
        bool in_level;
        std::vector<std::string> open;  // what the player opens and then stays in
    };
    const wait_case cases[] = {
        {"the settings on the menu", false, {"form_main/settings"}},
        {"the market on the menu", false, {"form_main/market"}},
        {"the buy box", false, {"form_main/market", "card to buy"}},
        {"the enemy viewer", false, {"form_main/enemies", "enemy card"}},
        {"a pause", true, {}},
        {"the settings in a pause", true, {"form_status/paused/panel/settings"}},
        {"the market in a pause", true, {"form_status/market"}},
    };
    king::unlockedLevel() = 10;
    for (const wait_case& c : cases) {
        SCOPED_TRACE(c.name);
        // The ad of the previous case is still due at this point, so leaving its screen may well
        // bring it up; to_menu() closes it.
        to_menu();
        if (c.in_level) open_level_paused();
        for (const std::string& p : c.open) press(p);
        // Comes after the screens are open, so the ad falls due while the player is already in
        // them. In 40 seconds it may neither show nor lose its claim: the timer must still be at
        // least 1.
        due();
        seconds(40);
        EXPECT_FALSE(ad_up());
        EXPECT_GE(king::adTimer(), 1.0f) << "still due";
    }
}

TEST_F(interstitials, a_due_one_never_comes_up_under_a_finger_on_a_button) {
    press("form_main/levels");
    // The finger goes down on level 1 and stays while the pressure fills.
    engine::object& one = *ui("form_levels/Scroll View/Viewport/Content/level 1");
    engine::vec2 at = one.get_component<engine::ui_rect>()->canvas_rect().centre();
    // tap() would lift the finger one step later, so the touch is made by hand and held through
    // due() and 3 seconds more, about 10 in all.
    engine::input::script::touch_down_canvas(at);
    due();
    seconds(3);
    EXPECT_FALSE(ad_up()) << "nothing comes between a finger and its button";
    engine::input::script::touch_up_canvas(at);
    step(2);
    EXPECT_EQ(king::currentLevel(), 1);
    EXPECT_FALSE(ad_up()) << "nor over the level it started";
}

TEST_F(interstitials, a_due_one_shows_between_a_result_button_and_the_next_level) {
    struct result_case {
        const char* name;
        bool won;
        const char* button;
        int level_after;
    };
    const result_case cases[] = {{"next after a win", true, "form_win/nextbutv", 2},
                                 {"retry after a loss", false, "form_lose/retry", 1}};
    for (const result_case& c : cases) {
        SCOPED_TRACE(c.name);
        // The level is started and decided directly, without a battle. A win in level 1 must lead
        // on to level 2, and a retry after a loss to level 1 again.
        king::playLevel(1);
        step();
        if (c.won)
            king::delcareWin();
        else
            king::delcareLose();
        due();
        // The id changes with each try, even of the same level. After a retry the level is 1 as
        // before, so only the id shows that a new try has begun.
        const int try_id = king::currentGlobalLevelID();
        press(c.button);
        EXPECT_TRUE(ad_up()) << "the button's answer is the ad";
        EXPECT_EQ(king::currentGlobalLevelID(), try_id) << "the next level waits for it";
        // Time passes behind the ad, yet the old level must stay finished until the ad is closed.
        seconds(0.5);
        EXPECT_TRUE(king::isGameFinish());
        close_ad();
        EXPECT_NE(king::currentGlobalLevelID(), try_id);
        EXPECT_EQ(king::currentLevel(), c.level_after);
        EXPECT_FALSE(king::isGameFinish());
        // The report grows over the whole test. The distance of c from the start of the array plus
        // one is the number of cases played, so each case must add exactly one ad: 1 after the
        // win, 2 after the loss.
        ASSERT_EQ(ad_report::interstitials().size(), std::size_t(&c - cases + 1));
        EXPECT_EQ(ad_report::interstitials().back().where, "result");
    }
}

TEST_F(interstitials, a_due_one_shows_as_the_menu_or_the_level_list_comes_up) {
    struct arrival_case {
        const char* name;
        bool in_level;
        std::vector<std::string> then;  // the way there; the last tap is the arrival
        const char* where;
        const char* under;  // the window under the ad
    };
    const arrival_case cases[] = {
        {"quit from a pause", true, {"form_status/quit"}, "menu", "form_levels"},
        {"the market closed to the menu",
         false,
         {"form_main/market", "form_market/close"},
         "menu",
         "form_main"},
        {"the level list", false, {"form_main/levels"}, "levels", "form_levels"},
    };
    for (const arrival_case& c : cases) {
        SCOPED_TRACE(c.name);
        to_menu();
        if (c.in_level) open_level_paused();
        // Presses all but the last move; a way with a single move presses nothing here. The ad
        // falls due just before the last tap, so that arrival is its first chance to show.
        for (std::size_t k = 0; k + 1 < c.then.size(); ++k) press(c.then[k]);
        due();
        press(c.then.back());
        EXPECT_TRUE(ad_up());
        EXPECT_EQ(name_of(form::window()), c.under);
        EXPECT_EQ(ad_report::interstitials().back().where, c.where);
        // Also after quitting from a pause: by the time the ad is up the level has been left.
        EXPECT_FALSE(ad_report::interstitials().back().in_level);
        close_ad();
        EXPECT_EQ(name_of(form::window()), c.under) << "and it is there once the ad is gone";
    }
}

}  // namespace
