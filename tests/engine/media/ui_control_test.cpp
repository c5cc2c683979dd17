/*
 * Drives buttons, a scroll view and a joystick with scripted touches given in canvas coordinates.
 * The script calls set up touch events, and w.step() then runs a frame in which the controls
 * respond, so state is read after the step. Several events may be scripted before one step, which
 * tests a quick slide or release within a single frame. Besides the controls' own state, the tests
 * check whether a touch was claimed by the UI (over_ui) or left to the game.
 */
#include <gtest/gtest.h>

#include "engine/input/input.hpp"
#include "engine/ui/ui_joystick.hpp"
#include "engine/ui/ui_router.hpp"
#include "engine/ui/ui_scroll_view.hpp"
#include "ui_fixture.hpp"

namespace {

using engine::vec2;
namespace script = engine::input::script;
namespace input = engine::input;

TEST(ui_buttons, a_tap_clicks_and_marks_the_touch_as_the_uis) {
    media_test::ui_world w;
    int clicks = 0;
    // Position is the button's centre, so this one covers x 150 to 250 and y 170 to 230.
    w.button({200, 200}, {100, 60}, clicks);
    w.tap({210, 190});
    EXPECT_EQ(clicks, 1);
    ASSERT_EQ(input::touch_count(), 1);
    EXPECT_TRUE(input::get_touch(0).over_ui);
    EXPECT_TRUE(input::game_touches().empty());

    w.tap({600, 600});  // empty canvas: the game's
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(input::get_touch(0).over_ui);
    EXPECT_EQ(input::game_touches().size(), 1u);
}

TEST(ui_buttons, press_look_and_release_outside) {
    media_test::ui_world w;
    int clicks = 0;
    auto& b = w.button({200, 200}, {100, 60}, clicks);
    auto* img = b.owner().get_component<engine::ui_image>();
    script::touch_down_canvas({200, 200});
    w.step();
    EXPECT_TRUE(b.pressed());
    EXPECT_EQ(img->tint, b.pressed_tint);
    // x = 400 is beyond the button's right edge at 250. The press look ends as soon as the finger
    // slides off, and lifting there does not click.
    script::touch_move_canvas({400, 200});
    w.step();
    EXPECT_FALSE(b.pressed());
    EXPECT_EQ(img->tint, engine::color::white());
    script::touch_up_canvas({400, 200});
    w.step();
    EXPECT_EQ(clicks, 0);
    // Sliding back on before lifting still counts.
    script::touch_down_canvas({200, 200});
    script::touch_move_canvas({400, 200});
    w.step();
    script::touch_move_canvas({210, 210});
    // The return and the lift happen in the same frame; where the finger lifts decides the click.
    script::touch_up_canvas({210, 210});
    w.step();
    EXPECT_EQ(clicks, 1);
}

TEST(ui_buttons, overlapping_controls_and_a_button_that_is_not_interactable) {
    media_test::ui_world w;
    int under = 0, over = 0;
    w.button({300, 300}, {200, 200}, under);
    // The lower button spans x 200 to 400 and this one 250 to 450. So x = 340 is in both, 220 only
    // in the lower and 430 only in this one.
    auto& top = w.button({350, 300}, {200, 200}, over);  // created later: drawn on top
    w.tap({340, 300});
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);
    w.tap({220, 300});  // only the lower one is there
    EXPECT_EQ(under, 1);

    // A button that is not interactable is skipped by hit testing, so it neither clicks nor
    // shields what lies beneath it.
    top.interactable = false;
    w.step();
    EXPECT_EQ(top.owner().get_component<engine::ui_image>()->tint, top.disabled_tint);
    w.tap({340, 300});  // falls through to the button under it
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 2);
    w.tap({430, 300});  // nothing interactable under it: the game's touch
    EXPECT_EQ(over, 1);
    EXPECT_FALSE(input::get_touch(0).over_ui);
    EXPECT_EQ(engine::hit_test(w.s, {430, 300}), nullptr);
}

TEST(ui_buttons, listeners_added_at_run_time_and_a_panel_that_blocks) {
    media_test::ui_world w;
    int clicks = 0, extra = 0;
    auto& b = w.button({640, 360}, {200, 100}, clicks);
    b.add_listener([&] { ++extra; });
    // One listener is the click counter passed to w.button, the other was just added.
    EXPECT_EQ(b.listener_count(), 2);
    w.tap({640, 360});
    EXPECT_EQ(clicks + extra, 2);
    b.remove_all_listeners();
    w.tap({640, 360});
    // The sum stays at 2 from the first tap, as nothing is left to call.
    EXPECT_EQ(clicks + extra, 2);

    auto& panel = w.box({100, 100}, {150, 150});
    // The panel has no button, yet its image claims the touch and keeps it from the game.
    panel.add_component<engine::ui_image>().blocks_touches = true;
    w.tap({100, 100});
    EXPECT_TRUE(input::get_touch(0).over_ui);
}

class ui_scrolling : public ::testing::Test {
protected:
    // A 400-wide window on a 1200-wide strip of three buttons, each 300 wide.
    void SetUp() override {
        // Centred on x = 640, the window shows x 440 to 840.
        auto& view = w.box({640, 360}, {400, 200});
        scroll = &view.add_component<engine::ui_scroll_view>();
        // Without inertia the content stays where the drag leaves it, so positions can be checked
        // exactly.
        scroll->inertia = false;
        auto& strip = w.s.create("content", &view);
        auto& r = strip.add_component<engine::ui_rect>();
        // With both anchors and the pivot in the same corner, the strip's left edge starts at the
        // window's left edge, x = 440.
        r.anchor_min = r.anchor_max = r.pivot = {0, 0};
        r.size = {1200, 200};
        scroll->content = &r;
        content = &r;
        // Centres are 590, 990 and 1390 on the unscrolled canvas, which leaves gaps of 100 between
        // buttons.
        for (int i = 0; i < 3; ++i)
            w.button({440.0f + 150 + 400 * static_cast<float>(i), 360}, {300, 200}, clicks[i],
                     &strip);
        w.step();
    }
    media_test::ui_world w;
    engine::ui_scroll_view* scroll = nullptr;
    engine::ui_rect* content = nullptr;
    int clicks[3] = {};
};

TEST_F(ui_scrolling, normalised_position_places_the_content) {
    // Content width minus window width: 1200 - 400.
    EXPECT_FLOAT_EQ(scroll->scroll_range(), 800);
    struct position_case {
        float set, left;
    };
    for (auto c : {position_case{0, 440}, position_case{0.5f, 40}, position_case{1, -360},
                   position_case{2, -360}, position_case{-1, 440}}) {
        // Takes effect without a step. The left edge is 440 - 800 * position, so 0.5 gives 40;
        // values outside 0 to 1 are clamped, which makes 2 land at -360 just like 1.
        scroll->set_normalized_position(c.set);
        EXPECT_NEAR(content->canvas_rect().min.x, c.left, 1e-3f) << "at " << c.set;
    }
    scroll->normalized_position = 0.25f;  // set as a field: applied before drawing
    w.step();
    EXPECT_NEAR(content->canvas_rect().min.x, 240, 1e-3f);
}

TEST_F(ui_scrolling, a_drag_scrolls_even_when_it_starts_on_a_button) {
    // x = 600 is on the first button, which spans 440 to 740, so the press has to turn into a drag
    // and give up its click.
    script::touch_down_canvas({600, 360});
    w.step();
    script::touch_move_canvas({500, 360});
    w.step();
    EXPECT_TRUE(scroll->dragging());
    // Moving the finger 100 left scrolls 100 of the 800 range, or 0.125.
    EXPECT_NEAR(scroll->normalized_position, 100.0f / 800, 1e-4f);
    // Travel counts from the touch-down point: 600 - 200 = 400, half the range. The move still
    // applies although the finger lifts in the same frame.
    script::touch_move_canvas({200, 360});
    script::touch_up_canvas({200, 360});
    w.step();
    EXPECT_NEAR(scroll->normalized_position, 400.0f / 800, 1e-4f);
    EXPECT_FALSE(scroll->dragging());
    EXPECT_EQ(clicks[0] + clicks[1] + clicks[2], 0);
    // Dragging past the end stops there.
    script::touch_down_canvas({500, 360});
    // The drag continues outside the window. From 400 it would reach 400 + 1400 = 1800, far past
    // the range of 800, so it stops at 1.
    script::touch_move_canvas({-900, 360});
    w.step();
    EXPECT_FLOAT_EQ(scroll->normalized_position, 1);
    script::touch_up_canvas({-900, 360});
    w.step();
}

TEST_F(ui_scrolling, taps_reach_the_buttons_seen_through_the_window_only) {
    w.tap({600, 360});
    EXPECT_EQ(clicks[0], 1);
    // The strip moves 400 left, which puts the second button at x 440 to 740.
    scroll->set_normalized_position(0.5f);  // the second button is in the middle now
    w.step();
    w.tap({640, 360});
    EXPECT_EQ(clicks[1], 1);
    // The first button now sits left of the window, under the empty canvas: not hit.
    EXPECT_EQ(engine::hit_test(w.s, {200, 360}), nullptr);
    // Children keep creation order, so index 1 is the second button.
    auto* second = content->owner().child(1)->get_component<engine::ui_button>();
    EXPECT_EQ(engine::hit_test(w.s, {460, 360}), second);
}

class ui_aiming : public ::testing::Test {
protected:
    void SetUp() override {
        auto& area = w.box({640, 360}, {1280, 720});
        stick = &area.add_component<engine::ui_joystick>();
        // A pull of 100 canvas units is full deflection. The area spans the whole canvas, so the
        // touches below start inside it.
        stick->range = 100;
    }
    media_test::ui_world w;
    engine::ui_joystick* stick = nullptr;
};

// Deflection is the down point minus the finger, divided by range: a finger at (450, 500) gives 50
// / 100 = 0.5 on x. Longer pulls are scaled to length 1 and keep their direction, so (400, 400)
// gives (1, 1) shortened to about (0.707, 0.707).
TEST_F(ui_aiming, deflection_points_from_the_finger_back_to_the_down_point) {
    struct pull {
        vec2 to, deflection;
    };
    const pull table[] = {
        {{500, 500}, {0, 0}},    {{450, 500}, {0.5f, 0}},
        {{500, 420}, {0, 0.8f}}, {{400, 400}, {0.70711f, 0.70711f}},  // clamped to length 1
        {{800, 500}, {-1, 0}},
    };
    script::touch_down_canvas({500, 500});
    w.step();
    EXPECT_TRUE(stick->held());
    EXPECT_TRUE(input::get_touch(0).over_ui);
    // One touch moves through all entries without lifting, so each result depends on the original
    // down point and not on the previous entry.
    for (const auto& p : table) {
        script::touch_move_canvas(p.to);
        w.step();
        vec2 d = stick->deflection();
        EXPECT_NEAR(d.x, p.deflection.x, 1e-4f) << "to " << p.to.x << ", " << p.to.y;
        EXPECT_NEAR(d.y, p.deflection.y, 1e-4f) << "to " << p.to.x << ", " << p.to.y;
        EXPECT_LE(d.length(), 1 + 1e-5f);
    }
}

TEST_F(ui_aiming, release_keeps_the_aim_for_one_frame_and_a_second_finger_is_ignored) {
    script::touch_down_canvas({500, 500}, 0);
    script::touch_move_canvas({470, 460}, 0);
    w.step();
    script::touch_down_canvas({900, 300}, 1);  // the joystick is taken
    w.step();
    EXPECT_EQ(stick->finger(), 0);
    // The second finger is not claimed by the UI, even though it landed on the joystick's area.
    EXPECT_FALSE(input::find_touch(1)->over_ui);
    // The pull was (30, 40) of 100, so (0.3, 0.4) must still be readable in the frame that reports
    // the release. Code that acts on a release has to read it then; one step later both are reset.
    script::touch_up_canvas({470, 460}, 0);
    w.step();
    EXPECT_FALSE(stick->held());
    EXPECT_TRUE(stick->released());
    EXPECT_NEAR(stick->deflection().x, 0.3f, 1e-4f);
    EXPECT_NEAR(stick->deflection().y, 0.4f, 1e-4f);
    w.step();
    EXPECT_FALSE(stick->released());
    EXPECT_EQ(stick->deflection(), vec2(0, 0));
}

TEST_F(ui_aiming, draws_base_and_knob_only_while_held) {
    stick->base_color = media_test::blue;
    stick->knob_color = media_test::red;
    w.step();
    EXPECT_TRUE(media_test::looks(w.at_screen({500, 500}), media_test::background));
    script::touch_down_canvas({500, 500});
    script::touch_move_canvas({420, 500});
    w.step();
    // This point is 80 to the right of the down point, inside the base and on the side away from
    // the knob, so the knob cannot cover it.
    EXPECT_TRUE(media_test::looks(w.at_screen({580, 500}), media_test::blue));  // base
    EXPECT_TRUE(media_test::looks(w.at_screen({420, 500}), media_test::red));   // knob
    script::touch_move_canvas({200, 500});  // beyond range: the knob stays at the rim
    w.step();
    // The finger is 300 away but the range is 100, so the knob stops at 500 - 100 = 400.
    EXPECT_TRUE(media_test::looks(w.at_screen({400, 500}), media_test::red));
}

}  // namespace
