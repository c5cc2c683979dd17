// The screens as shipped: the real scene with its menu, status bar, level list, result
// panels and tool tip, driven through the controller and the screens' buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "contracts/perom.hpp"
#include "engine/anim/clip_animation.hpp"
#include "engine/assets/assets.hpp"
#include "engine/core/object.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_system.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/screen.hpp"
#include "engine/store/prefs.hpp"
#include "engine/time/clock.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_scroll_view.hpp"
#include "engine/ui/ui_text.hpp"
#include "game/autoplay.hpp"
#include "game/autoplay_judge.hpp"
#include "game/game_fixture.hpp"
#include "game/king.hpp"
#include "game/screen_reader.hpp"
#include "pool/sound_settings.hpp"
#include "program/program.hpp"
#include "support/shipped_scene.hpp"
#include "ui/form_levels.hpp"
#include "ui/form_lose.hpp"
#include "ui/form_main.hpp"
#include "ui/form_status.hpp"
#include "ui/form_toolTip.hpp"
#include "ui/form_win.hpp"
#include "ui/loading_progress.hpp"
#include "ui/market_screens.hpp"
#include "ui/screens_links.hpp"
#include "ui/ui_icon.hpp"
#include "units/unit.hpp"

using namespace game;

namespace {

// Fixture for tests on the whole shipped scene. A test reaches a screen by its path, taps with the
// scripted finger or writes to a form directly, then steps frames before it looks at the result.
class screens : public game_test::shipped_scene {
protected:
    // The name is a path below "screens/", so "form_status/paused" works as well as a plain screen
    // name. It has to exist in the scene, because the caller gets a reference and not a pointer.
    engine::object& screen(const char* name) {
        engine::object* o = world->find("#UI")->find("screens/" + std::string(name));
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    // Taps a button as a person would, through the scripted finger.
    void tap(const engine::object& button) {
        // The finger needs a position, so the button must carry a ui_rect. A failed ASSERT leaves
        // only this helper, and the calling test carries on.
        auto* r = button.get_component<engine::ui_rect>();
        ASSERT_NE(r, nullptr);
        // Press and release each get a frame of their own, so the input system sees a finger going
        // down and later coming up. The rectangle is read again for the release, which keeps the
        // finger on a button that moved in between.
        engine::input::script::touch_down_canvas(r->canvas_rect().centre());
        step();
        engine::input::script::touch_up_canvas(r->canvas_rect().centre());
        step();
    }
    // Looks for the label below the object as well as on it. The fallback text matches no label
    // the tests expect, so a missing label fails the comparison instead of dereferencing null.
    std::string text_of(engine::object& o) {
        auto* t = o.get_component_in_children<engine::ui_text>(true);
        return t ? t->text : "<no label>";
    }
};

// Pins the state right after start, before any input: the main menu is both the current window and
// the main form, and the status bar is there with its level-only parts switched off.
TEST_F(screens, the_game_starts_on_the_main_menu_with_the_status_bar_and_no_level_label) {
    EXPECT_TRUE(screen("form_main").active_in_hierarchy());
    EXPECT_EQ(form::window().get(), form::getForm<form_main>());
    EXPECT_EQ(form::main().get(), form::getForm<form_main>());
    form_status* status = form::getForm<form_status>();
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->listed());
    EXPECT_EQ(status->levelText->text, "");
    EXPECT_EQ(status->goldText->text, std::to_string(king::gold()));
    EXPECT_FALSE(status->progressParent->active_self()) << "no kill bar on the menu";
    EXPECT_FALSE(status->pauseButton->active_self()) << "no pause on the menu";
    std::string gift = text_of(*king::local()->gift);
    // Either offer is accepted, since the test does not fix which of the two gifts the start comes
    // up with.
    EXPECT_TRUE(gift == "+150 gift" || gift == "+300! gift") << gift;
}

// Follows one path from the menu to the list and into level 1 by taps alone, checking after each
// step that the previous screen has gone. The forms are never told directly what to do.
TEST_F(screens, menu_buttons_reach_the_controller_and_the_level_list_starts_a_level) {
    tap(*screen("form_main").find_child("levels"));
    EXPECT_TRUE(screen("form_levels").active_in_hierarchy());
    EXPECT_FALSE(screen("form_main").active_in_hierarchy()) << "the list replaces the menu";
    auto* levels = form::getForm<form_levels>();
    ASSERT_FALSE(levels->levels.empty());
    tap(levels->levels[0].button->owner());
    EXPECT_EQ(king::currentLevel(), 1);
    EXPECT_TRUE(king::isGame());
    EXPECT_FALSE(screen("form_levels").active_in_hierarchy());
    EXPECT_FALSE(screen("form_main").active_in_hierarchy()) << "a level shows no menu";
    form_status* status = form::getForm<form_status>();
    EXPECT_EQ(status->levelText->text, "level 1");
    EXPECT_TRUE(status->progressParent->active_self());
    EXPECT_EQ(status->progressText->text, "0/" + std::to_string(king::currentLevelMaxEnemys()));
    // Starting the level adds no entry to the log of shown screens, so the list is still the last
    // one.
    EXPECT_EQ(form::shown_log().back(), "form_levels");
}

TEST_F(screens, the_level_list_locks_levels_beyond_the_unlocked_one_and_pages_three_stages) {
    // Set before the list is opened, so that the locks checked below are drawn for two open
    // levels.
    king::unlockedLevel() = 2;
    king::local()->_levels();
    auto* levels = form::getForm<form_levels>();
    int count = engine::assets::count("lvls");
    ASSERT_EQ(static_cast<int>(levels->levels.size()), count);
    for (int i = 0; i < count; ++i) {
        const auto& it = levels->levels[static_cast<std::size_t>(i)];
        EXPECT_EQ(it.target, i + 1);
        EXPECT_EQ(it.text->text, std::to_string(i + 1));
        // Entry i stands for level i + 1. With two levels unlocked, entries 0 and 1 can be pressed
        // and show no lock, while entry 2, level 3, is the first with a lock and a dead button.
        EXPECT_EQ(it.button->interactable, i + 1 <= 2) << "level " << i + 1;
        EXPECT_EQ(it.lock->active_self(), i + 1 > 2) << "level " << i + 1;
    }
    struct step_case {
        const char* key;
        int stage;
        float scroll;
    };
    // The steps run on from each other, starting at stage 0. Each stage moves the scroll by 0.33,
    // and both ends hold: "left" at stage 0 stays at 0, and a third "right" stays at stage 2 with
    // 0.66.
    const step_case steps[] = {{"left", 0, 0},      {"right", 1, 0.33f}, {"right", 2, 0.66f},
                               {"right", 2, 0.66f}, {"left", 1, 0.33f},  {"left", 0, 0},
                               {"left", 0, 0}};
    for (const auto& c : steps) {
        // The key alone carries the command; the value is empty because paging needs none.
        levels->write(c.key, std::any{});
        EXPECT_EQ(levels->selectedStage, c.stage) << c.key;
        EXPECT_FLOAT_EQ(levels->view->normalized_position, c.scroll) << c.key;
        EXPECT_EQ(levels->stageText->text, form_levels::stages[std::size_t(c.stage)]);
    }
    // A tap on a locked level goes nowhere.
    tap(levels->levels[3].button->owner());
    // Entry 3 is level 4, beyond the two unlocked, so the tap must leave the current level at 0.
    EXPECT_EQ(king::currentLevel(), 0);
}

// With the program's own services, so a level has its castle, guard and bow.
class played_screens : public screens {
protected:
    void install() override { install_services(); }
};

// Wins levels with chosen results and checks the stored best after each, then opens the list and
// compares its stars with those stored values. The cases depend on their order, because level 1 is
// won three times and keeps its best.
TEST_F(played_screens, a_won_level_shows_the_most_stars_it_was_won_with_on_the_level_list) {
    struct win_case {
        int level;
        float castle_lost;  // the share of the castle's health lost before the win
        int hits;           // of ten shots
        int best;           // the level's stars on the list afterwards
    };
    // Level 1 goes 2, 2, 3: the second win is worth one star and must not lower the stored two,
    // and the third, with a whole castle and ten hits of ten, raises it. Level 2 starts from
    // nothing, so its single star shows that levels are stored apart.
    const win_case wins[] = {
        {1, 0, 0, 2},     // castle whole, no accuracy
        {1, 0.5f, 0, 2},  // one star now: the better result stays
        {1, 0, 10, 3},    // three now
        {2, 0.5f, 0, 1},  // another level keeps its own
    };
    for (const auto& c : wins) {
        // Each case starts its level afresh, so damage and shots from the case before do not
        // count. The frame after it comes before the castle is looked up.
        king::playLevel(c.level);
        step();
        auto* castle = dynamic_cast<unit*>(king::currentCastle().get());
        ASSERT_NE(castle, nullptr);
        // The damage is a share of max_health, so 0.5 halves the castle whatever its health is. It
        // has to come before the win is declared, as the stars are judged from the state at that
        // moment.
        if (c.castle_lost > 0) castle->take_damage(castle->max_health * c.castle_lost);
        // Both counters are written directly, without shooting. Ten shots with 0 or 10 hits give
        // an accuracy of nothing or of everything, well away from any threshold between.
        king::totalShootedArrows() = 10;
        king::totalHitArrow() = c.hits;
        king::delcareWin();
        step();
        EXPECT_EQ(king::levelBestStars(c.level), c.best) << "level " << c.level;
    }
    EXPECT_EQ(king::levelBestStars(3), 0) << "never won";

    // Level 0 is the menu, so the list is opened from there and not from a won level.
    king::playLevel(0);
    step();
    king::local()->_levels();
    step();
    auto* levels = form::getForm<form_levels>();
    for (int level : {1, 2, 3}) {
        const auto& it = levels->levels[static_cast<std::size_t>(level - 1)];
        const int best = king::levelBestStars(level);
        EXPECT_EQ(it.stars->active_in_hierarchy(), best > 0) << "level " << level;
        // Stars fill from the left: a best of 2 turns on gold stars 0 and 1 and leaves star 2 off.
        // Level 3 was never won, so its whole star row is hidden as well.
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(it.gold[static_cast<std::size_t>(k)]->active_self(), k < best)
                << "level " << level << ", star " << k + 1;
    }
}

// Reads the page as the built-in player does, by the buttons it can see, and compares their
// numbers with the range the form itself gives for that stage. A level cut off at the edge or
// spilling over from a neighbouring page breaks the equality.
TEST_F(screens, each_stage_page_shows_its_own_levels_whole) {
    // Opens every level, so that locks play no part in which buttons are found.
    king::unlockedLevel() = engine::assets::count("lvls");
    king::local()->_levels();
    auto* levels = form::getForm<form_levels>();
    int count = static_cast<int>(levels->levels.size());
    for (int stage = 0; stage < form_levels::maxSelectedStages; ++stage) {
        // The range is half open: the stage holds first up to end - 1, as the loop that builds the
        // expected list shows.
        auto [first, end] = form_levels::stage_levels(count, stage);
        step();
        std::vector<int> seen;
        // Level buttons are named by their number, so a leading digit tells them from arrows and
        // other buttons. The cast matters because isdigit is undefined for a negative char.
        for (const seen_button& b : read_buttons(*world))
            if (!b.name.empty() && std::isdigit(static_cast<unsigned char>(b.name[0])))
                seen.push_back(std::stoi(b.name));
        // The reader's order need not be numeric, and the comparison with the ascending list is
        // about which levels are shown, not their order.
        std::sort(seen.begin(), seen.end());
        std::vector<int> expected;
        for (int n = first; n < end; ++n) expected.push_back(n);
        EXPECT_EQ(seen, expected) << "stage " << stage;
        // Turns the page for the next round; after the last stage it has no effect, because paging
        // stops there.
        levels->write("right", std::any{});
    }
}

// The flash compares the written value with the number shown in the label, starts green or red by
// the direction and fades to white. The waits separate a running flash from a finished one: it
// still runs after 0.4 s and is over 0.8 s after a restart.
TEST_F(screens, gold_flashes_green_up_red_down_and_not_for_the_same_value) {
    form_status* status = form::getForm<form_status>();
    engine::ui_text& gold = *status->goldText;
    status->write("gold", 100);
    // Lets a flash from the first write run out, so that the second write of 100 is judged from a
    // still label.
    seconds(1);
    EXPECT_EQ(gold.color, engine::color::white());
    status->write("gold", 100);
    EXPECT_FALSE(status->flashing) << "the same value starts no flash";

    status->write("gold", 150);
    EXPECT_EQ(gold.text, "150");
    EXPECT_TRUE(status->flashing);
    EXPECT_GT(gold.color.g, gold.color.r) << "rising gold flashes green";
    // Stops inside the fade, to have a half-faded colour to compare the restart with.
    seconds(0.4);
    engine::color midway = gold.color;
    EXPECT_NE(midway, engine::color::white());
    status->write("gold", 150);
    step();
    EXPECT_TRUE(status->flashing) << "a write of the shown value leaves the flash running";
    status->write("gold", 200);  // restarts from full green
    // Fading from green to white raises the red part, so a restart must bring red back to no more
    // than it was midway. The small margin allows for float rounding.
    EXPECT_LT(gold.color.r, midway.r + 1e-6f);
    seconds(0.8);
    EXPECT_FALSE(status->flashing);
    EXPECT_EQ(gold.color, engine::color::white());

    status->write("gold", 120);
    EXPECT_GT(gold.color.r, gold.color.g) << "falling gold flashes red";
    // The old value is read back from the label's text, so text that is no number leaves nothing
    // to compare with 90. The second of waiting ends the red flash first; otherwise flashing could
    // still be true from the write of 120.
    gold.text = "lots";
    seconds(1);
    status->write("gold", 90);
    EXPECT_EQ(gold.text, "90");
    EXPECT_FALSE(status->flashing) << "an unreadable label is overwritten without a flash";
}

// Writes the level label through its key, then sets the controller's counters directly and has the
// bar pull them with refresh().
TEST_F(screens, the_level_label_and_the_kill_bar_follow_the_controller) {
    form_status* status = form::getForm<form_status>();
    status->write("level", 4);
    EXPECT_EQ(status->levelText->text, "level 4");
    // Three cases in a row: a positive number gives "level N", a negative one is ignored and keeps
    // "level 4", and 0, the menu, empties the label.
    status->write("level", -1);
    EXPECT_EQ(status->levelText->text, "level 4") << "negative leaves it";
    status->write("level", 0);
    EXPECT_EQ(status->levelText->text, "");

    king::playLevel(1);
    // The accessors hand out references, so the test sets the counts without killing anyone. 3 of
    // 12 fills a quarter of the bar.
    king::currentKilled() = 3;
    king::currentLevelMaxEnemys() = 12;
    status->refresh();
    EXPECT_EQ(status->progressText->text, "3/12");
    EXPECT_FLOAT_EQ(status->progressMove->fill_amount, 0.25f);
    // A target of 0 would mean dividing 5 by 0. The refresh leaves text and fill alone instead, so
    // the earlier 3/12 and 0.25 stay.
    king::currentLevelMaxEnemys() = 0;
    king::currentKilled() = 5;
    status->refresh();
    EXPECT_EQ(status->progressText->text, "3/12") << "no target: the bar keeps its values";
    EXPECT_FLOAT_EQ(status->progressMove->fill_amount, 0.25f);
}

// Losing the focus must pause a running level by itself, with the shop, quit button and panel
// shown. One tap on the pause button undoes all of it, including the time scale.
TEST_F(screens, a_focus_loss_shows_the_pause_state_and_the_pause_button_resumes) {
    king::playLevel(1);
    step();
    form_status* status = form::getForm<form_status>();
    world->set_focus(false);
    step();
    EXPECT_TRUE(king::isPause());
    EXPECT_TRUE(status->quit->active_self());
    EXPECT_TRUE(status->market->active_self()) << "the shop is open while paused";
    EXPECT_TRUE(status->pausedPanel->active_self());
    EXPECT_EQ(status->pauseImage->picture, info::i().unpauseSprite);
    // The tap goes to the first child of "pause", not to the "pause" object itself.
    tap(*screen("form_status").find_child("pause")->child(0));
    EXPECT_FALSE(king::isPause());
    EXPECT_EQ(engine::time::scale(), 1.0);
    EXPECT_FALSE(status->quit->active_self());
    EXPECT_FALSE(status->market->active_self());
    EXPECT_FALSE(status->pausedPanel->active_self());
    EXPECT_EQ(status->pauseImage->picture, info::i().pauseSprite);
}

// Each star takes the lowest flag still left as its label and uses it up, so the order is always
// survive, defend, accuracy.
TEST_F(screens, star_labels_go_by_the_lowest_flag_left) {
    struct star_case {
        levelStars flags;
        int count;
        std::array<std::string, 3> labels;
    };
    const auto all = levelStars::survive | levelStars::defend | levelStars::accuracy;
    // With defend and accuracy set and 2 stars, the first label is "defend", the second "accuracy"
    // and the third stays empty. Stars beyond the flags get empty labels, as in the last case,
    // where 3 stars share one flag.
    const star_case cases[] = {
        {all, 3, {"survive", "defend", "accuracy"}},
        {levelStars::defend | levelStars::accuracy, 2, {"defend", "accuracy", ""}},
        {levelStars::survive | levelStars::accuracy, 2, {"survive", "accuracy", ""}},
        {levelStars::survive, 1, {"survive", "", ""}},
        {levelStars::none, 0, {"", "", ""}},
        {levelStars::survive, 3, {"survive", "", ""}},  // more stars than flags
    };
    for (const auto& c : cases)
        EXPECT_EQ(form_win::star_labels(c.flags, c.count), c.labels) << c.count;
}

// Shows the panel for the first level, for the last one and with a star count written by hand.
// refresh() is called after show() so that the values can be checked without waiting for a frame.
TEST_F(screens, the_win_panel_shows_gold_stars_and_hides_next_on_the_last_level) {
    auto* win = form::getForm<form_win>();
    king::playLevel(1);
    king::goldEarned() = 40;
    win->show();
    win->refresh();
    EXPECT_EQ(win->earnText->text, "40");
    EXPECT_EQ(win->bonusText->text, std::to_string(king::currentLevelInfo()->bonus));
    EXPECT_TRUE(win->nextButton->active_self());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(win->starsTexts[std::size_t(i)]->owner().parent()->active_self(),
                  i < king::currentLevelStarCount());

    // The highest level number is also the last level, so there is nothing for the next button to
    // lead to.
    king::playLevel(king::maxLevels());
    win->show();
    win->refresh();
    EXPECT_FALSE(win->nextButton->active_self()) << "no next after the last level";

    // Stars shown are the count written, labelled from the level's flags.
    king::currentCastle() = {};
    // The written count decides which stars are on, with no castle to judge by: 2 turns on the
    // stars at index 1 and below and leaves index 2 off. A star is switched through the parent of
    // its label.
    win->write("stars", 2);
    EXPECT_TRUE(win->starsTexts[1]->owner().parent()->active_self());
    EXPECT_FALSE(win->starsTexts[2]->owner().parent()->active_self());
}

// Uses level 2, so that a retry that fell back to the first level would be noticed.
TEST_F(screens, a_declared_loss_shows_the_lose_panel_with_the_gold_and_retry_replays) {
    king::playLevel(2);
    king::goldEarned() = 17;
    king::delcareLose();
    step();
    EXPECT_TRUE(screen("form_lose").active_in_hierarchy());
    EXPECT_EQ(form::getForm<form_lose>()->earnGoldText->text, "17");
    tap(*screen("form_lose").find_child("retry"));
    EXPECT_EQ(king::currentLevel(), 2);
    EXPECT_FALSE(king::isGameFinish());
    EXPECT_FALSE(screen("form_lose").active_in_hierarchy());
}

// The row of buttons ends with "retry", or with "ski" when that is offered, and its middle must
// stay on the panel's middle either way. The last false checks that the row moves back once the
// offer is withdrawn.
TEST_F(screens, the_lose_panel_keeps_its_buttons_centred_with_or_without_the_skip_offer) {
    king::playLevel(2);
    king::delcareLose();
    step();
    engine::object& lose = screen("form_lose");
    auto centre_x = [&](const char* name) {
        return lose.find_child(name)->get_component<engine::ui_rect>()->canvas_rect().centre().x;
    };
    const float middle = centre_x("panel");
    for (bool offered : {false, true, false}) {
        lose.find_child("ski")->set_active(offered);
        step();
        // The outermost button on the right depends on the offer, so the middle is taken between
        // "levels" and whichever comes last. One canvas unit of slack covers rounding.
        const float right = offered ? centre_x("ski") : centre_x("retry");
        EXPECT_NEAR((centre_x("levels") + right) / 2, middle, 1) << offered;
        EXPECT_GT(centre_x("retry") - centre_x("levels"), 200) << "the buttons keep apart";
    }
}

// The tip ignores the key and turns the value into text, whether a string or a number. Writing
// alone is not what brings it up: show() does, and it must work again after the box has hidden
// itself.
TEST_F(screens, the_tool_tip_takes_any_value_as_its_text_and_pops_up_on_each_show) {
    auto* tip = form::getForm<form_toolTip>();
    ASSERT_NE(tip, nullptr);
    engine::object* box = screen("form_toolTip").find_child("box");
    step(3);
    EXPECT_FALSE(box->active_self()) << "hidden until something is said";
    tip->write("text", std::string("wait ad loading.."));
    tip->show();
    step(3);
    EXPECT_EQ(tip->text->text, "wait ad loading..");
    EXPECT_TRUE(box->active_self());
    tip->write("anything", 150);
    EXPECT_EQ(tip->text->text, "150");
    seconds(4);
    EXPECT_FALSE(box->active_self()) << "it goes away by itself";
    tip->show();
    step(3);
    EXPECT_TRUE(box->active_self()) << "and comes back on the next show";
}

// Goes through four states at two screen shapes, 16:9 and the wider 20:9, and compares the settled
// tip with each button the reader sees. A button under the tip could not be read or pressed
// properly while the message is up.
TEST_F(screens, the_tool_tip_covers_no_button_of_the_menu_the_pause_state_or_a_result) {
    struct place_case {
        const char* name;
        void (*go)();
    };
    // Each entry brings about its state from whatever the case before left, so none needs its own
    // cleanup. The lambdas capture nothing, which lets them be stored as plain function pointers.
    const place_case cases[] = {
        {"menu", [] { king::playLevel(0); }},
        {"pause",
         [] {
             king::playLevel(1);
             king::_pause();
         }},
        {"lose",
         [] {
             king::playLevel(2);
             king::delcareLose();
         }},
        {"win",
         [] {
             king::playLevel(1);
             form::getForm<form_win>()->show();
         }},
    };
    auto* tip = form::getForm<form_toolTip>();
    engine::object* box = screen("form_toolTip").find_child("box");
    for (engine::vec2 size : {engine::vec2{1280, 720}, engine::vec2{2400, 1080}}) {
        engine::screen::set_size(static_cast<int>(size.x), static_cast<int>(size.y));
        for (const auto& c : cases) {
            c.go();
            step();
            tip->write("text", std::string("wait ad loading.."));
            tip->show();
            step(30);  // the pop-up has settled
            ASSERT_TRUE(box->active_self()) << c.name;
            engine::rect at = box->get_component<engine::ui_rect>()->canvas_rect();
            for (const seen_button& b : read_buttons(*world)) {
                // Rectangles overlap only if their intersection has both width and height. Ones
                // that merely touch along an edge have a zero side and pass.
                engine::rect both = b.area.intersect(at);
                EXPECT_FALSE(both.size.x > 0 && both.size.y > 0)
                    << c.name << " at " << size.x << "x" << size.y << ": " << b.name;
            }
            // Waits until the message has gone, so that the next case gets a fresh pop-up.
            seconds(3);
        }
    }
    // The size is set through a global call and not on this scene, so it is put back for whatever
    // runs next.
    engine::screen::set_size(1280, 720);
}

// Takes the tip's place with no box open as the reference, then checks that it clears the panel of
// each box and stays on screen, and at the end that it returns to the reference height.
TEST_F(screens, over_an_open_box_the_tool_tip_pops_up_below_it_and_then_goes_back_up) {
    auto* tip = form::getForm<form_toolTip>();
    engine::object* box = screen("form_toolTip").find_child("box");
    auto say = [&] {
        tip->write("text", std::string("not enough coins"));
        tip->show();
        step(30);  // the pop-up has settled
        EXPECT_TRUE(box->active_self());
        return box->get_component<engine::ui_rect>()->canvas_rect();
    };
    for (engine::vec2 size : {engine::vec2{1280, 720}, engine::vec2{2400, 1080}}) {
        engine::screen::set_size(static_cast<int>(size.x), static_cast<int>(size.y));
        step();
        // Measured anew for each screen size, because the canvas differs between them.
        const engine::rect up = say();
        seconds(3);
        for (const char* which : {"buy", "upgrade", "viewer"}) {
            ASSERT_TRUE(market_screens::open(which)) << which;
            step();
            form* open = form::currentBox().get();
            ASSERT_NE(open, nullptr) << which;
            // Only the box's panel has to stay clear; the form around it is not compared.
            engine::object* panel = open->owner().find_child("panel");
            ASSERT_NE(panel, nullptr) << which;
            const engine::rect at = say();
            const engine::rect both =
                at.intersect(panel->get_component<engine::ui_rect>()->canvas_rect());
            EXPECT_FALSE(both.size.x > 0 && both.size.y > 0)
                << which << " at " << size.x << "x" << size.y;
            // Cutting the tip to the canvas must leave its height whole. Were 20 units of it below
            // the edge, the intersection would be 20 shorter and fail the half-unit margin.
            EXPECT_TRUE(at.intersect(engine::rect{{0, 0}, engine::screen::canvas_size()}).size.y >=
                        at.size.y - 0.5f)
                << which << ": the whole message is on screen";
            seconds(3);
            open->hide();
            step();
        }
        const engine::rect back = say();
        EXPECT_NEAR(back.centre().y, up.centre().y, 0.5f) << "no box, the top band again";
        seconds(3);
    }
    engine::screen::set_size(1280, 720);
}

// A mark is shown at an end only while there is more to scroll to on that side: just right at
// position 0, both at 0.5, just left at 1.
TEST_F(screens, the_lists_mark_each_end_beyond_which_more_of_the_list_lies) {
    struct end_case {
        float position;
        bool left, right;
    };
    const end_case cases[] = {{0, false, true}, {0.5f, true, true}, {1, true, false}};
    for (const char* which : {"market", "enemies"}) {
        ASSERT_TRUE(market_screens::open(which)) << which;
        step();
        engine::object* list = form::window()->owner().find_child("Scroll View");
        ASSERT_NE(list, nullptr) << which;
        auto* view = list->get_component<engine::ui_scroll_view>();
        // What is switched on and off is the first child of the "more left" or "more right"
        // object, not the object itself.
        auto mark = [&](const char* end) { return list->find_child(end)->child(0)->active_self(); };
        for (const end_case& c : cases) {
            view->set_normalized_position(c.position);
            step();
            EXPECT_EQ(mark("more left"), c.left) << which << " at " << c.position;
            EXPECT_EQ(mark("more right"), c.right) << which << " at " << c.position;
        }
        // A list that fits its window has no other end to see.
        view->content->size.x = 10;
        // At 0.5 a long list shows both marks, so their absence here can only come from the
        // shrunken content.
        view->set_normalized_position(0.5f);
        step();
        EXPECT_FALSE(mark("more left")) << which;
        EXPECT_FALSE(mark("more right")) << which;
        form::window()->hide();
        step();
    }
}

// Walks the back key through its order of precedence: an ad swallows it, then an open box closes,
// then a window, and in a level without either it toggles the pause. Each section leaves the state
// that the next one starts from.
TEST_F(screens, the_back_key_closes_the_top_box_or_window_and_pauses_a_level) {
    auto back = [&] {
        engine::input::script::back();
        step(2);
    };
    auto shown = [&](const char* name) { return screen(name).active_in_hierarchy(); };
    // The main menu keeps the key.
    back();
    EXPECT_TRUE(shown("form_main"));
    EXPECT_FALSE(king::isGame());

    // The settings box has no marked button: it just closes.
    tap(*screen("form_main").find_child("settings"));
    ASSERT_TRUE(shown("form_settings"));
    back();
    EXPECT_FALSE(shown("form_settings"));
    EXPECT_TRUE(shown("form_main"));

    king::local()->_levels();
    step();
    back();
    EXPECT_FALSE(shown("form_levels"));
    EXPECT_TRUE(shown("form_main")) << "the list closes to the menu";

    // An ad over the screen keeps the key.
    ASSERT_TRUE(market_screens::open("market"));
    step();
    // The pointer is kept from before the key press, because form::window() may name another form
    // once this one has closed.
    const form* market = form::window().get();
    ASSERT_NE(market, nullptr);
    auto ad = engine::assets::load_prefab("prefabs/ui/ad_panel");
    ASSERT_NE(ad, nullptr);
    engine::object& panel = engine::instantiate(*ad);
    step();
    back();
    EXPECT_TRUE(market->shown()) << "the market under the ad stays";
    // Removed at once, so that the next press finds no ad to hold the key back.
    world->destroy_now(panel);
    step();
    back();
    EXPECT_FALSE(market->shown()) << "and closes once the ad is gone";
    EXPECT_TRUE(shown("form_main"));

    for (const char* list : {"market", "enemies"}) {
        ASSERT_TRUE(market_screens::open(list));
        step();
        const form* open = form::window().get();
        back();
        EXPECT_FALSE(open->shown()) << list;
        EXPECT_TRUE(shown("form_main")) << list;
    }

    // A box closes first, the window under it stays.
    for (const char* box : {"buy", "upgrade", "viewer"}) {
        ASSERT_TRUE(market_screens::open(box)) << box;
        step();
        const form* open = form::currentBox().get();
        ASSERT_NE(open, nullptr) << box;
        const form* under = form::window().get();
        back();
        EXPECT_FALSE(open->shown()) << box;
        EXPECT_EQ(form::currentBox().get(), nullptr) << box;
        // A box may be opened with no window under it, and then there is nothing more to check.
        if (under) {
            EXPECT_TRUE(under->shown()) << box << ": only the box goes";
        }
        // The window under the box is still open after the key, so it is hidden by hand before the
        // next box. The main menu is spared, since the following rounds need it.
        if (form* w = form::window().get(); w && w != form::main().get()) w->hide();
        step();
    }

    // In a level it pauses and resumes, and closes the market opened from the pause.
    king::playLevel(1);
    step();
    back();
    EXPECT_TRUE(king::isPause());
    EXPECT_TRUE(shown("form_status/paused"));
    // Opens the market from the paused level. The next press must close only the market, and it
    // takes one more to resume the battle.
    king::local()->_store();
    step();
    back();
    EXPECT_TRUE(king::isPause()) << "out of the market, back to the pause";
    EXPECT_FALSE(shown("form_main"));
    back();
    EXPECT_FALSE(king::isPause());
    EXPECT_EQ(engine::time::get().scale(), 1);
}

// Checks the mapping from progress to pose without a scene in play. From 0 to 0.1 the kill value
// falls from 1 to 0, so 0.05 gives 0.5, and it rises again from 1 to 1.1, so 1.05 gives 0.5 too.
// Past that it is held, as 2 shows. Fill equals the progress below 1 and is -1 from 1 on.
TEST_F(screens, the_reload_indicator_samples_its_clips_by_the_bows_progress) {
    struct pose_case {
        float p, kill, fill;
    };
    const pose_case cases[] = {{0, 1, 0},  {0.05f, 0.5f, 0.05f}, {0.1f, 0, 0.1f}, {0.6f, 0, 0.6f},
                               {1, 0, -1}, {1.05f, 0.5f, -1},    {2, 1, -1}};
    for (const auto& c : cases) {
        auto pose = loading_progress::pose_for(c.p);
        EXPECT_NEAR(pose.kill, c.kill, 1e-5f) << c.p;
        EXPECT_NEAR(pose.fill, c.fill, 1e-5f) << c.p;
    }
}

// Feeds hand-made lists of buttons to the choice alone, so that each rule is seen without a
// running game.
TEST_F(screens, the_built_in_player_taps_what_a_person_would) {
    auto b = [](const char* name, bool enabled = true) {
        seen_button s;
        s.name = name;
        s.enabled = enabled;
        return s;
    };
    struct tap_case {
        std::vector<seen_button> seen;
        std::string tap;
        bool paged_back = false;
    };
    // On a list page the highest open level is wanted, but if all on the page are open and the
    // right arrow works, a higher one may lie further on. A page with only locked levels sends it
    // back left. Having paged back, it takes "4" instead of the arrow, or it would go to and fro
    // between two pages. With only "pause" in sight it taps nothing.
    const tap_case cases[] = {
        {{b("play"), b("levels"), b("shop")}, "levels"},
        {{b("1"), b("2"), b("3", false), b("arrow_right")}, "2"},
        {{b("1"), b("2"), b("arrow_right")}, "arrow_right"},
        {{b("3"), b("4"), b("arrow_left"), b("arrow_right", false)}, "4"},
        {{b("3", false), b("4", false), b("arrow_left"), b("arrow_right")}, "arrow_left"},
        {{b("3"), b("4"), b("arrow_left"), b("arrow_right")}, "4", true},
        {{b("levels"), b("retry"), b("next")}, "next"},
        {{b("levels"), b("retry"), b("next", false)}, "retry"},
        {{b("settings"), b("resume"), b("shop"), b("quit")}, "resume"},
        {{b("pause")}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(autoplay::choose_tap(c.seen, c.paged_back), c.tap) << c.tap;
}

// Compares what the reader makes of the screen with the catalogue behind it: price, lock,
// selection and opening level must agree for each card.
TEST_F(screens, the_built_in_player_reads_the_gold_and_the_market_cards_off_the_screen) {
    // Set before the market is opened, so the number read is known, and so is the gold behind the
    // cards.
    king::setGold(437);
    tap(*screen("form_main").find_child("market"));
    step();
    seen_screen seen = read_screen(*world);
    EXPECT_EQ(gold_shown(seen), 437);
    auto tiles = read_tiles(seen);
    ASSERT_FALSE(tiles.empty());
    // Card names are compared in lower case, so the catalogue's shown names are brought to the
    // same form.
    auto lower = [](std::string n) {
        for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return n;
    };
    int checked = 0;
    for (const seen_tile& t : tiles) {
        if (t.soon) {  // a card of things to come names nothing
            ++checked;
            EXPECT_TRUE(t.locked);
            continue;
        }
        for (const auto& it : king::items()) {
            // Units and hidden items are passed over, as they are not what these cards are matched
            // with.
            if (it->group == item_groups::UNIT || it->hide || lower(it->shownName) != t.name)
                continue;
            ++checked;
            item_status st = it->status();
            // Only an item that is unlocked and not yet bought shows a price, so a price must be
            // present in exactly that state and absent in the others.
            EXPECT_EQ(t.price.has_value(), st == item_status::unlocked) << t.name;
            if (t.price) {
                EXPECT_EQ(*t.price, it->cost) << t.name;
            }
            EXPECT_EQ(t.locked, st == item_status::blocked || st == item_status::soon) << t.name;
            EXPECT_EQ(t.selected, st == item_status::selected) << t.name;
            if (st == item_status::blocked) {
                EXPECT_EQ(t.opens_at, it->unlock_at) << t.name;
            }
        }
    }
    // A card that matches no item leaves the count short, and one that matches two makes it too
    // high.
    EXPECT_EQ(checked, static_cast<int>(tiles.size())) << "every card names a catalogue item";
}

// Covers both outcomes: with the settings screen in the scene the button opens it, and without one
// the button hides itself.
TEST_F(screens, the_settings_button_opens_the_settings_screen_and_hides_without_one) {
    engine::object& settings = *screen("form_main").find_child("settings");
    ASSERT_TRUE(settings.active_self()) << "the scene has a settings screen";
    tap(settings);
    EXPECT_TRUE(screen("form_settings").active_in_hierarchy());

    // Without such a screen the button would lead nowhere, so it is not offered.
    screen("form_settings").set_name("elsewhere");
    // The original button was set up while the screen still had its name, so a copy made after the
    // renaming is checked. The frame after it gives the copy its chance to look for the screen and
    // switch itself off.
    engine::object& copy = engine::instantiate(settings, settings.parent());
    step();
    EXPECT_FALSE(copy.active_self());
}

// The settings open over a stopped game, so they must respond to taps at time scale 0, and closing
// them must not resume the level.
TEST_F(screens, the_pause_panel_opens_the_settings_and_stays_paused_under_them) {
    king::playLevel(1);
    step();
    king::_pause();
    step();
    engine::object* gear = screen("form_status").find("paused/panel/settings");
    ASSERT_NE(gear, nullptr);
    ASSERT_TRUE(gear->active_in_hierarchy());
    tap(*gear);
    engine::object& box = screen("form_settings");
    ASSERT_TRUE(box.active_in_hierarchy());
    // Runs half a second's worth of frames, so that a resume that came only later would show.
    step(30);
    EXPECT_TRUE(king::isPause());
    EXPECT_EQ(engine::time::scale(), 0.0);
    tap(*box.find("panel/close"));
    step();
    EXPECT_FALSE(box.active_in_hierarchy());
    EXPECT_TRUE(king::isPause()) << "back to the pause, not to the battle";
    EXPECT_TRUE(screen("form_status").find("paused")->active_in_hierarchy());
}

// Follows each tap through to the label, the setting in memory and the store. It starts from a
// reset, so the first label and the step of the volume are known.
TEST_F(screens, the_settings_button_opens_the_sound_settings_which_save_each_tap) {
    game::sound_settings::reset();
    engine::object& settings = *screen("form_main").find_child("settings");
    ASSERT_TRUE(settings.active_self());
    tap(settings);
    engine::object& box = screen("form_settings");
    ASSERT_TRUE(box.active_in_hierarchy());
    engine::object& toggle = *box.find("panel/sound/toggle");
    EXPECT_EQ(text_of(toggle), "ON");
    tap(toggle);
    EXPECT_EQ(text_of(toggle), "OFF");
    EXPECT_FALSE(game::sound_settings::sound_on());
    // The fallback is 1, the opposite of what is expected, so a value that was never saved fails
    // here instead of passing by default.
    EXPECT_EQ(engine::prefs::global().get(game::sound_settings::key_sound_on, 1), 0);
    tap(*box.find("panel/music/down"));
    EXPECT_EQ(game::sound_settings::music_volume(), 60);
    EXPECT_EQ(text_of(*box.find("panel/music/volume")), "60%");
    tap(*box.find("panel/close"));
    EXPECT_FALSE(box.active_in_hierarchy());
    EXPECT_TRUE(screen("form_main").active_in_hierarchy());
    // The store is shared by the whole process, so the saved keys are removed before the settings
    // are reset, and later tests do not start with the sound off.
    for (const char* key :
         {game::sound_settings::key_sound_on, game::sound_settings::key_music_volume})
        engine::prefs::global().remove(key);
    game::sound_settings::reset();
}

// The frame-rate monitor lives in the main scene, so the quality switches follow the device.
TEST_F(screens, the_main_scene_turns_the_quality_switches_down_on_a_slow_device_and_up_again) {
    // 45 frames of 1/30 s make 1.5 s of slow play, enough for the monitor to turn fading off and
    // halve the lasting factor. The 2.5 s after it must be enough to bring both back.
    for (int i = 0; i < 45; ++i) world->step(1.0 / 30);
    EXPECT_FALSE(perom::enable_fading());
    EXPECT_NEAR(perom::die_lasting_factor(), 0.5f, 0.02f);
    seconds(2.5);
    EXPECT_TRUE(perom::enable_fading());
    EXPECT_NEAR(perom::die_lasting_factor(), 1.0f, 0.02f);
}

}  // namespace
