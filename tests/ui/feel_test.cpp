// What a player reads without reading, in the shipped scene: the first lesson's hand and aim
// guide, the numbers and banners of hits, kills and results, the slow motion, the castle's
// health in the status bar, and that none of it is taken for a button or piles up objects.
#include "contracts/feel.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "contracts/data.hpp"
#include "contracts/unit_contract.hpp"
#include "engine/assets/assets.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_system.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/world_text.hpp"
#include "engine/store/prefs.hpp"
#include "engine/time/clock.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_text.hpp"
#include "game/autoplay.hpp"
#include "game/enemy_spawner.hpp"
#include "game/game_fixture.hpp"
#include "game/king.hpp"
#include "game/screen_reader.hpp"
#include "pool/audio_object.hpp"
#include "program/program.hpp"
#include "support/arrow_centre.hpp"
#include "support/shipped_scene.hpp"
#include "ui/feedback.hpp"
#include "ui/form_status.hpp"
#include "ui/lesson.hpp"
#include "ui/ui_icon.hpp"
#include "units/unit.hpp"
#include "weapons/arrow.hpp"
#include "weapons/bow.hpp"

using namespace game;

namespace {

// Plays the shipped scene with the program's real services. Tests start a level, then either act
// on real units or post a feel::note, and step frames of 1/60 s until the screens have answered.
// Step counts therefore read as time: step(120) is two seconds.
class feel_world : public game_test::shipped_scene {
protected:
    void SetUp() override {
        shipped_scene::SetUp();
        // Every enemy kind already met: a first meeting would pause the level to show it.
        for (auto& it : king::items()) it->isNew = false;
    }
    void TearDown() override {
        // The time scale and the stored guide choice are global and would outlive the scene. A
        // test may stop in slow motion or with the guide switched off, and the next one must not
        // start that way.
        engine::time::set_scale(1);
        engine::prefs::global().remove(lesson::key_guide);
        shipped_scene::TearDown();
    }
    // The real player, screens and sound, as the program has them.
    void install() override { install_services(); }

    // The extra frame gives the screens a chance to react to the new level before a test looks at
    // them.
    void play(int level) {
        king::playLevel(level);
        step();
    }
    // The first enemy on the field, waiting for it to come.
    unit& enemy() {
        // Waits at most 1800 frames, 30 s of play. The castle and the guard are units in the same
        // list and have to be passed over.
        for (int i = 0; i < 60 * 30; ++i) {
            for (auto& h : data::units())
                if (auto* u = dynamic_cast<unit*>(h.get());
                    u && u != king::currentCastle().get() && u != king::currentGuard().get())
                    return *u;
            step();
        }
        ADD_FAILURE() << "no enemy came";
        // The function returns a reference, so after the recorded failure it still needs a unit
        // that outlives the call.
        static unit none;
        return none;
    }
    lesson& the_lesson() { return *world->find("#UI")->get_component_in_children<lesson>(true); }
    feedback& the_feedback() {
        return *world->find("#UI")->get_component_in_children<feedback>(true);
    }
    engine::object& part(const char* path) {
        engine::object* o = world->find("#UI")->find(std::string("screens/") + path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    // The feedback keeps its text objects after use, so only those active in the scene count as
    // shown. They come in the order of that list, which is why tests comparing several of them
    // sort first.
    std::vector<std::string> shown_texts() {
        std::vector<std::string> out;
        for (const auto& r : the_feedback().texts())
            if (r.text && r.text->owner().active_in_hierarchy()) out.push_back(r.text->text);
        return out;
    }
};

}  // namespace

TEST_F(feel_world, the_hand_shows_in_level_one_until_the_first_kill) {
    engine::object& hand = part("lesson/hand");
    EXPECT_FALSE(hand.active_in_hierarchy()) << "not on the menu";
    play(1);
    EXPECT_TRUE(hand.active_in_hierarchy());
    // It moves: touch down, pull back, let go.
    auto at = [&] {
        return hand.find_child("finger")->get_component<engine::ui_rect>()->anchored_position;
    };
    // Samples the finger half a second in, while it presses, and again 50 frames later, when it
    // should have been pulled more than 100 units to the left.
    step(30);
    engine::vec2 pressed = at();
    step(50);
    EXPECT_LT(at().x, pressed.x - 100) << "pulled back";
    // _pause is a toggle: this call pauses and the next one resumes.
    king::_pause();
    step();
    EXPECT_FALSE(hand.active_in_hierarchy()) << "hidden under the pause";
    king::_pause();
    step();
    EXPECT_TRUE(hand.active_in_hierarchy());

    enemy().take_damage(1000);
    step();
    EXPECT_EQ(king::currentKilled(), 1);
    EXPECT_FALSE(hand.active_in_hierarchy()) << "the first kill ends the lesson";
    // More than three seconds, so a hand that was only hidden for a moment would have come back by
    // now.
    step(200);
    EXPECT_FALSE(hand.active_in_hierarchy());

    play(2);
    EXPECT_FALSE(hand.active_in_hierarchy()) << "only level 1 teaches";
}

TEST_F(feel_world, the_hand_steps_aside_while_the_player_holds_a_nocked_arrow) {
    engine::object& hand = part("lesson/hand");
    play(1);
    auto* b = dynamic_cast<bow*>(data::player_weabon().get());
    ASSERT_NE(b, nullptr);
    // Gives the bow up to two seconds to become ready, since a touch before that would nock
    // nothing and the hand would rightly stay.
    for (int i = 0; i < 120 && b->loading_progress() < 1; ++i) step();
    ASSERT_TRUE(hand.active_in_hierarchy());
    // The touch goes down where the hand itself points, at the centre of its ring in canvas units,
    // so this also shows that following the lesson really loads the bow.
    const engine::vec2 at =
        part("lesson/hand/ring").get_component<engine::ui_rect>()->canvas_rect().centre();
    engine::input::script::touch_down_canvas(at);
    step(2);
    ASSERT_TRUE(b->loaded());
    EXPECT_FALSE(hand.active_in_hierarchy()) << "the player is doing what it shows";
    engine::input::script::touch_move_canvas(at + engine::vec2{-150, 60});
    step(10);
    EXPECT_FALSE(hand.active_in_hierarchy()) << "nor over the drawn bow";
    engine::input::script::touch_up_canvas(at + engine::vec2{-150, 60});
    step(2);
    EXPECT_FALSE(b->loaded());
    // The hand also goes away for good on the first kill. Making sure there was none keeps the
    // next check about the release alone.
    EXPECT_EQ(king::currentKilled(), 0);
    EXPECT_TRUE(hand.active_in_hierarchy()) << "back after the release, until the first kill";
}

TEST_F(feel_world, the_built_in_player_reads_the_reload_off_the_bar_not_the_bow) {
    play(1);
    // The same weapon seen through two interfaces: one tells its loading progress, the other loads
    // and shoots.
    auto* w = dynamic_cast<icontrol_weabon*>(data::player_weabon().get());
    auto* i = dynamic_cast<iweabon*>(data::player_weabon().get());
    ASSERT_TRUE(w && i);
    EXPECT_TRUE(autoplay::reload_shown_ready(*world)) << "a fresh bow shows no bar";
    i->load();
    i->attack();
    int filling = 0;
    for (int n = 0; n < 600 && w->loading_progress() < 1.2f; ++n) {
        step();
        float p = w->loading_progress();
        // The edges are left unchecked, up to 0.02 and from 1 to just under 1.1, so the bar may
        // appear or vanish a little apart from the weapon's own number.
        if (p > 0.02f && p < 1) {
            ++filling;
            EXPECT_FALSE(autoplay::reload_shown_ready(*world)) << p;
        }
        if (p >= 1.1f) {
            EXPECT_TRUE(autoplay::reload_shown_ready(*world)) << p;
        }
    }
    // Without this the test could pass on a reload too quick for the loop to have checked
    // anything.
    EXPECT_GT(filling, 10) << "the reload was seen filling";
    // The bow is long ready; a bar still shown half full is what the player goes by.
    engine::object* visual = world->find_with_tag("loading_progress")->find("visual");
    visual->set_active(true);
    // The parent is set to full size so that the fill's x scale of 0.5 alone says how full the bar
    // looks.
    visual->set_local_scale(engine::vec2{1, 1});
    visual->find("bar/fill")->set_local_scale(engine::vec2{0.5f, 1});
    EXPECT_FALSE(autoplay::reload_shown_ready(*world));
}

TEST_F(feel_world, the_guide_draws_where_the_arrow_will_fly) {
    play(1);
    auto* b = dynamic_cast<bow*>(data::player_weabon().get());
    ASSERT_NE(b, nullptr);
    lesson& l = the_lesson();
    struct aim {
        float up, pull;
    };
    // A low weak shot, a middle one and a steep full one. An aim of 90 is level, so 10 degrees up
    // is passed as 100.
    for (aim a : {aim{10, 0.5f}, aim{35, 0.8f}, aim{60, 1.0f}}) {
        // Clears the wait left by the shot of the round before, so the bow can be loaded again at
        // once.
        b->reloading_timer = 0;
        b->load();
        for (int k = 0; k < 20; ++k) {
            b->when_man_aim(90 + a.up, a.pull);
            step();
        }
        ASSERT_TRUE(l.guide_shown()) << a.up;
        // Drawn, not only placed.
        const auto drawn = engine::drawable::sorted(*world);
        for (auto& d : l.dots())
            EXPECT_NE(std::find(drawn.begin(), drawn.end(), d.get()), drawn.end());
        std::vector<engine::vec2> dots;
        for (auto& d : l.dots()) dots.push_back(d->owner().position().xy());
        // Taken before the release, while the arrow can still be reached through the bow.
        arrow* flying = b->loaded_arrows[0].get();
        b->attack();
        // Flight is counted in physics steps, not frames, because the two need not run one to one.
        const std::uint64_t released = world->clock().fixed_step_count();
        step();
        EXPECT_FALSE(l.guide_shown()) << "gone with the arrow";
        // Follow the arrow step by step and meet each dot.
        std::size_t next = 0;
        while (next < dots.size()) {
            std::uint64_t n = world->clock().fixed_step_count() - released;
            // The first dot lies one interval after the release, not at the bow: dot 0 is met at 1
            // * steps_between_dots, dot 1 at 2 * steps_between_dots, and so on.
            if (n == (next + 1) * lesson::steps_between_dots) {
                // The centre of mass of both bodies is compared, since the arrow turns in flight
                // and the position of either body alone would swing around the path.
                engine::vec2 at = test_support::centre_of(*flying);
                EXPECT_NEAR(at.x, dots[next].x, 0.03) << "up " << a.up << " dot " << next;
                EXPECT_NEAR(at.y, dots[next].y, 0.03) << "up " << a.up << " dot " << next;
                ++next;
            }
            // The loop ends only when all dots have been met. Should a step count be jumped over,
            // next would stop advancing, and this ends the test once the last dot's time has
            // passed.
            ASSERT_LE(n, dots.size() * lesson::steps_between_dots);
            step();
        }
    }
}

TEST_F(feel_world, the_guide_is_on_by_itself_for_the_first_levels_unless_set) {
    using mode = lesson::guide_mode;
    struct row {
        mode m;
        int level;
        bool shown;
    };
    const row rows[] = {{mode::by_level, 1, true},  {mode::by_level, 3, true},
                        {mode::by_level, 4, false}, {mode::by_level, 20, false},
                        {mode::on, 20, true},       {mode::off, 1, false}};
    for (const row& r : rows)
        EXPECT_EQ(lesson::guide_strength(r.level, r.m) > 0, r.shown)
            << static_cast<int>(r.m) << " level " << r.level;
    // Within the first three levels the guide also weakens from one to the next, and by the rows
    // above it is gone at level 4.
    EXPECT_GT(lesson::guide_strength(1, mode::by_level), lesson::guide_strength(2, mode::by_level));
    EXPECT_GT(lesson::guide_strength(2, mode::by_level), lesson::guide_strength(3, mode::by_level));

    // The settings box goes round AUTO, ON, OFF and keeps the choice in the store.
    EXPECT_EQ(lesson::guide_setting(), mode::by_level) << "nothing stored: by level";
    engine::object& box = part("form_settings");
    box.set_active(true);
    step();
    engine::object& toggle = *box.find("panel/guide/toggle");
    auto label = [&] { return toggle.get_component_in_children<engine::ui_text>(true)->text; };
    EXPECT_EQ(label(), "AUTO");
    const std::pair<mode, const char*> round[] = {
        {mode::on, "ON"}, {mode::off, "OFF"}, {mode::by_level, "AUTO"}};
    // The box starts at AUTO, so three clicks go once round and back. After each one the label,
    // the stored number and the setting read back must agree.
    for (auto [m, text] : round) {
        toggle.get_component<engine::ui_button>()->click();
        EXPECT_EQ(label(), text);
        EXPECT_EQ(engine::prefs::global().get(lesson::key_guide, -1), static_cast<int>(m));
        EXPECT_EQ(lesson::guide_setting(), m);
    }
    // Level 1 is where the guide would be strongest by itself, so its absence there can only come
    // from the stored choice.
    lesson::set_guide_setting(mode::off);
    play(1);
    auto* b = dynamic_cast<bow*>(data::player_weabon().get());
    ASSERT_NE(b, nullptr);
    b->load();
    for (int k = 0; k < 10; ++k) {
        b->when_man_aim(120, 1);
        step();
    }
    EXPECT_FALSE(the_lesson().guide_shown()) << "switched off";
}

TEST_F(feel_world, a_kill_rises_its_gold_and_sounds_a_coin) {
    play(1);
    unit& u = enemy();
    int gold = 0;
    // The amount is read from the enemy's own gain component, so the test holds whatever the
    // scene's data gives. The check after it makes sure there is gold to show at all.
    if (auto* g = u.owner().get_component<gain>()) gold = g->gold_on_kill;
    ASSERT_GT(gold, 0);
    // Clears the counts so that the single coin below belongs to this kill.
    sound_report::reset();
    u.take_damage(1000);
    step();
    auto texts = shown_texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "+" + std::to_string(gold)), texts.end());
    EXPECT_EQ(sound_report::requested()["coin"], 1);
    step(120);
    EXPECT_TRUE(shown_texts().empty()) << "risen and gone";
}

TEST_F(feel_world, kills_that_come_together_add_up_their_gold_in_one_number) {
    play(1);
    // Posts the note directly, without a unit, so place, amount and moment are exactly known. The
    // screens answer in the next step.
    auto kill = [](engine::vec2 at, int gold) {
        feel::note({feel_note::kind::kill, at, static_cast<float>(gold), false});
    };
    auto sorted_texts = [&] {
        auto t = shown_texts();
        std::sort(t.begin(), t.end());
        return t;
    };
    // Three in one place in one moment, one far off.
    kill({10, 0}, 2);
    kill({10.5f, 0.3f}, 3);
    kill({30, 0}, 4);
    step();
    // One frame later and 0.4 to the left, yet still joined: 2 + 3 + 5 = 10. The 4 at x = 30 is
    // too far away and stays alone.
    kill({9.6f, 0}, 5);
    step();
    EXPECT_EQ(sorted_texts(), (std::vector<std::string>{"+10", "+4"}));
    // Later than the joining moment, the next kill there has a number of its own.
    step(static_cast<int>(feedback::gold_join_seconds * 60) + 2);
    kill({10, 0}, 2);
    step();
    // The old +10 is still on screen, so a number stays visible longer than it accepts more gold.
    // The order is that of text, which puts "+10" before "+2".
    EXPECT_EQ(sorted_texts(), (std::vector<std::string>{"+10", "+2", "+4"}));
    step(180);
    EXPECT_TRUE(shown_texts().empty()) << "all risen and gone";
}

TEST_F(feel_world, hits_show_their_damage_head_shots_marked) {
    play(1);
    feel::note({feel_note::kind::hit, {0, 0}, 1.5f, false});
    feel::note({feel_note::kind::hit, {2, 0}, 4, true});
    step();
    auto texts = shown_texts();
    std::sort(texts.begin(), texts.end());
    // A whole amount is written without decimals, 4 and not 4.0, and the head shot adds the
    // exclamation mark.
    EXPECT_EQ(texts, (std::vector<std::string>{"1.5", "4!"}));
}

TEST_F(feel_world, a_head_shot_kill_slows_time_a_moment_and_says_so) {
    play(1);
    engine::object& banner = part("feedback/headshot");
    feel::note({feel_note::kind::kill, {0, 0}, 5, true});
    step();
    EXPECT_TRUE(banner.active_in_hierarchy());
    EXPECT_DOUBLE_EQ(engine::time::scale(), feedback::head_shot_slow);
    // The slow moment has to be timed in unslowed seconds. Counted in slowed time it would last
    // longer than these frames and the scale would not be back at 1 yet.
    step(static_cast<int>(feedback::head_shot_slow_seconds * 60) + 1);
    EXPECT_DOUBLE_EQ(engine::time::scale(), 1) << "back to speed";
    EXPECT_TRUE(banner.active_in_hierarchy()) << "still readable";
    step(60);
    EXPECT_FALSE(banner.active_in_hierarchy());

    // Right after one, the next head shot shows its banner but keeps the speed; a pause
    // during a slow moment stays a pause, and takes the banner away.
    feel::note({feel_note::kind::kill, {0, 0}, 5, true});
    step();
    EXPECT_DOUBLE_EQ(engine::time::scale(), 1);
    // Long enough for the wait between slow moments to run out, so the next head shot slows time
    // again.
    step(200);
    feel::note({feel_note::kind::kill, {0, 0}, 5, true});
    step();
    ASSERT_LT(engine::time::scale(), 1);
    king::_pause();
    // The slow moment would have ended during this second. Its end must not write a scale of 1
    // over the pause's 0.
    step(60);
    EXPECT_DOUBLE_EQ(engine::time::scale(), 0);
    EXPECT_FALSE(banner.active_in_hierarchy()) << "not over the pause panel";
    king::_pause();
    // Resuming goes straight to full speed, not back to the slow scale that was in force when the
    // pause began.
    EXPECT_DOUBLE_EQ(engine::time::scale(), 1);
}

TEST_F(feel_world, the_deciding_kill_says_victory_until_the_panel_comes) {
    play(1);
    // With a single enemy to beat, the next real kill decides the level.
    king::currentLevelMaxEnemys() = 1;
    enemy().take_damage(1000);
    step();
    EXPECT_TRUE(part("feedback/victory").active_in_hierarchy());
    EXPECT_NE(world->find("firew"), nullptr) << "fireworks";
    EXPECT_DOUBLE_EQ(engine::time::scale(), 1) << "the result comes as soon as ever";
    EXPECT_FALSE(part("form_win").active_in_hierarchy()) << "the panel comes after";
    // Half a second after the deciding death, as ever.
    double declared_at = -1, killed_at = world->clock().now();
    // Looks for the result frame by frame for up to 200 frames. If it does not come, declared_at
    // stays -1 and the comparison after the loop fails.
    for (int i = 0; i < 200 && declared_at < 0; ++i) {
        step();
        if (king::isGameFinish()) declared_at = world->clock().now();
    }
    // The tolerance is just under two frames, as both moments can only be seen at the end of a
    // frame.
    EXPECT_NEAR(declared_at - killed_at, 0.5, 0.03);
    step();
    EXPECT_TRUE(part("form_win").active_in_hierarchy());
    EXPECT_FALSE(part("feedback/victory").active_in_hierarchy()) << "never over the buttons";
    EXPECT_DOUBLE_EQ(engine::time::scale(), 1);
}

TEST_F(feel_world, a_head_shot_that_decides_the_level_gives_way_to_victory) {
    play(1);
    king::currentLevelMaxEnemys() = 1;
    // The head shot is only a posted note; the death that decides the level is dealt to a real
    // enemy below.
    feel::note({feel_note::kind::kill, {0, 0}, 5, true});
    step();
    ASSERT_TRUE(part("feedback/headshot").active_in_hierarchy());
    enemy().take_damage(1000);
    step();
    EXPECT_TRUE(part("feedback/victory").active_in_hierarchy());
    EXPECT_FALSE(part("feedback/headshot").active_in_hierarchy()) << "not written over it";
}

TEST_F(feel_world, the_guards_fall_says_defeat) {
    play(1);
    // Losing the guard is enough to lose the level, while the castle still stands.
    dynamic_cast<unit*>(king::currentGuard().get())->take_damage(1000);
    step();
    EXPECT_TRUE(part("feedback/defeat").active_in_hierarchy());
    EXPECT_FALSE(part("lesson/hand").active_in_hierarchy()) << "no lesson once it is lost";
    EXPECT_FALSE(part("feedback/victory").active_in_hierarchy());
    // Two seconds for the defeat banner to give way to the panel, which must not share the screen
    // with it.
    step(120);
    EXPECT_TRUE(part("form_lose").active_in_hierarchy());
    EXPECT_FALSE(part("feedback/defeat").active_in_hierarchy());
}

TEST_F(feel_world, the_status_bar_follows_the_castles_health) {
    auto* status = form::getForm<form_status>();
    ASSERT_NE(status, nullptr);
    EXPECT_FALSE(status->castleParent->active_self()) << "no castle bar on the menu";
    play(1);
    EXPECT_TRUE(status->castleParent->active_self());
    EXPECT_FLOAT_EQ(status->castleFill->fill_amount, 1);
    auto* c = dynamic_cast<unit*>(king::currentCastle().get());
    // Takes 40 percent of whatever the castle's full health is, so the fill should drop from 1 to
    // 0.6. The trail behind it follows more slowly and needs the two seconds below to catch up.
    c->take_damage(c->max_health * 0.4f);
    step();
    EXPECT_NEAR(status->castleFill->fill_amount, 0.6f, 1e-4);
    EXPECT_GT(status->castleTrail->fill_amount, 0.6f) << "the blow shows a moment longer";
    step(120);
    EXPECT_NEAR(status->castleTrail->fill_amount, 0.6f, 1e-4);
    // Losing the window's focus pauses the game by itself, so the single _pause call below resumes
    // it.
    world->set_focus(false);
    step();
    EXPECT_FALSE(status->castleParent->active_self()) << "the pause panel's title has the place";
    king::_pause();
    step();
    EXPECT_TRUE(status->castleParent->active_self());
}

TEST_F(feel_world, a_busy_level_makes_no_objects_and_no_buttons) {
    play(1);
    // Spawned enemies would add objects of their own and spoil the count of roots.
    enemy_spawner::local()->waves = {};  // only the feedback makes anything here
    auto names = [&] {
        std::vector<std::string> out;
        for (const auto& b : read_buttons(*world)) out.push_back(b.name);
        return out;
    };
    const auto buttons = names();
    // One head shot goes first, so that whatever the feedback makes once on first use already
    // exists when the roots are counted.
    feel::note({feel_note::kind::kill, {0, 0}, 5, true});
    step(5);
    const std::size_t roots = world->roots().size();
    // Five seconds with a hit and a kill in each frame, spread over x from 0 to 8, with every
    // third hit and every seventh kill a head shot. The feedback must reuse what it has, so the
    // root count may not grow.
    for (int i = 0; i < 300; ++i) {
        feel::note({feel_note::kind::hit, {static_cast<float>(i % 9), 0}, 2, i % 3 == 0});
        feel::note({feel_note::kind::kill, {static_cast<float>(i % 9), 1}, 5, i % 7 == 0});
        step();
    }
    EXPECT_EQ(world->roots().size(), roots);
    EXPECT_TRUE(part("feedback/headshot").active_in_hierarchy());
    // The hand is still there after hundreds of kill notes: the lesson ends with a kill the game
    // has counted, not with the feedback about one.
    EXPECT_TRUE(part("lesson/hand").active_in_hierarchy());
    EXPECT_EQ(names(), buttons) << "banners, numbers and the hand are not buttons";
}
