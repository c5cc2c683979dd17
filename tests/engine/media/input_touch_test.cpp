/*
 * Plays scripted fingers into the input system and checks the touches that come out. Script calls
 * only queue events; the next step of the scene turns them into touches, which the tests then read
 * through the input functions. A touch that has ended or been cancelled stays readable for that
 * one frame and is gone after the next step. The script queue is shared by the whole program, so
 * it is cleared after each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/component.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_system.hpp"
#include "render_fixture.hpp"

namespace {

using engine::touch_phase;
using engine::vec2;
namespace input = engine::input;
namespace script = engine::input::script;

// The screen size is set before each test because canvas positions are scaled by it.
class input_test : public ::testing::Test {
protected:
    void SetUp() override { engine::screen::set_size(1280, 720); }
    void TearDown() override { script::clear(); }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) s.step(1.0 / 60);
    }
    // Called afresh after each step, so a test never holds on to a touch from an earlier frame.
    const engine::touch& only() {
        EXPECT_EQ(input::touch_count(), 1);
        return input::get_touch(0);
    }
    // Member order matters: the system and the scene must exist before the initialiser of added
    // joins them. Destruction runs the other way, so the scene goes before the system it was
    // given.
    engine::input_system sys{engine::input_source::scripted};
    engine::scene s;
    bool added = [this] {
        s.add_system(sys);
        return true;
    }();
};

TEST_F(input_test, press_drag_release) {
    script::touch_down({100, 200});
    step();
    EXPECT_EQ(only().phase, touch_phase::began);
    EXPECT_TRUE(only().pressed_this_frame);
    EXPECT_EQ(only().position, vec2(100, 200));
    EXPECT_EQ(only().id, 0);
    step();
    EXPECT_EQ(only().phase, touch_phase::stationary);
    EXPECT_FALSE(only().pressed_this_frame);
    script::touch_move({110, 190});
    script::touch_move({130, 180});
    step();
    EXPECT_EQ(only().phase, touch_phase::moved);
    // Both moves fall in one frame and are summed: from (100, 200) to (130, 180). The start
    // position stays where the finger went down.
    EXPECT_EQ(only().delta, vec2(30, -20));
    EXPECT_EQ(only().start_position, vec2(100, 200));
    script::touch_up({140, 180});
    step();
    EXPECT_EQ(only().phase, touch_phase::ended);
    EXPECT_EQ(only().position, vec2(140, 180));
    step();
    EXPECT_EQ(input::touch_count(), 0);
}

TEST_F(input_test, press_and_release_in_one_frame_is_still_seen_as_a_tap) {
    script::touch_down({50, 60});
    script::touch_up({52, 60});
    step();
    // The touch goes straight to ended without a frame as began, so pressed_this_frame is what
    // still shows the press.
    EXPECT_EQ(only().phase, touch_phase::ended);
    EXPECT_TRUE(only().pressed_this_frame);
    EXPECT_EQ(only().start_position, vec2(50, 60));
    EXPECT_TRUE(input::mouse_pressed(0));
    EXPECT_TRUE(input::mouse_released(0));
    EXPECT_FALSE(input::mouse_held(0));
    step();
    EXPECT_EQ(input::touch_count(), 0);
}

TEST_F(input_test, a_second_press_after_a_release_in_one_frame_waits_for_the_next) {
    script::touch_down({10, 10});
    step();
    script::touch_up({10, 10});
    // Ending and beginning cannot both be shown by one touch in one frame, so this press is held
    // back and the release is not lost.
    script::touch_down({300, 300});
    step();
    EXPECT_EQ(only().phase, touch_phase::ended);
    EXPECT_EQ(only().position, vec2(10, 10));
    step();
    EXPECT_EQ(only().phase, touch_phase::began);
    EXPECT_EQ(only().position, vec2(300, 300));
}

TEST_F(input_test, fingers_are_kept_apart_by_id) {
    script::touch_down({10, 10}, 0);
    script::touch_down({500, 10}, 1);
    step();
    ASSERT_EQ(input::touch_count(), 2);
    // The start was (500, 10), so the delta below is (20, 20). Finger 0 is lifted in the same
    // frame without disturbing finger 1.
    script::touch_move({520, 30}, 1);
    script::touch_up(0);
    step();
    EXPECT_EQ(input::find_touch(0)->phase, touch_phase::ended);
    EXPECT_EQ(input::find_touch(1)->phase, touch_phase::moved);
    EXPECT_EQ(input::find_touch(1)->delta, vec2(20, 20));
    step();
    EXPECT_EQ(input::touch_count(), 1);
    EXPECT_EQ(input::find_touch(0), nullptr);
    // Only finger 0 drives the mouse, as a phone's first finger does.
    EXPECT_EQ(input::mouse_position(), vec2(10, 10));
}

TEST_F(input_test, canvas_positions_use_the_canvas_scale) {
    engine::screen::set_size(1920, 1080);
    // The canvas is 720 high, so a screen of 1080 has a scale of 1.5: 640 becomes 960 and 360
    // becomes 540.
    script::touch_down_canvas({640, 360});
    step();
    EXPECT_EQ(only().position, vec2(960, 540));
}

struct focus_listener : engine::component {
    std::vector<bool> heard;
    void on_focus(bool focused) override { heard.push_back(focused); }
};

TEST_F(input_test, focus_lost_and_gained_reach_components_and_cancel_touches) {
    auto& l = s.create("listener").add_component<focus_listener>();
    script::touch_down({10, 10});
    step();
    // The finger is still down here, so losing focus cancels its touch instead of ending it.
    script::focus(false);
    step();
    EXPECT_EQ(only().phase, touch_phase::canceled);
    EXPECT_FALSE(s.focused());
    script::touch_up({10, 10});  // the finger that was cancelled is gone
    script::focus(true);
    step();
    EXPECT_EQ(input::touch_count(), 0);
    EXPECT_TRUE(s.focused());
    EXPECT_EQ(l.heard, (std::vector<bool>{false, true}));
}

TEST_F(input_test, back_key_lasts_one_frame) {
    script::back();
    step();
    EXPECT_TRUE(input::back_pressed());
    step();
    EXPECT_FALSE(input::back_pressed());
}

}  // namespace
