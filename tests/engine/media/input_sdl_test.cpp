// The window's path: real SDL events, pushed into SDL's queue, come out as the same record.

#include <SDL2/SDL.h>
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

// SDL_Event is a union, so the position has to go into the member that matches the type. The which
// value tells a real mouse from the copy SDL makes of a finger. SDL_PushEvent copies the event, so
// a local one is enough.
void push_mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = which;
    }
    SDL_PushEvent(&e);
}

// SDL gives finger positions as fractions of the window, from 0 to 1, not in pixels.
void push_finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
}

// Focus changes share one event type, SDL_WINDOWEVENT; what tells them apart.
void push_window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    SDL_PushEvent(&e);
}

// Keeps the focus changes in the order they arrive, so a missing or repeated one shows up.
struct focus_listener : engine::component {
    std::vector<bool> heard;
    void on_focus(bool focused) override { heard.push_back(focused); }
};

TEST(input_sdl, mouse_touch_focus_and_quit_events) {
    engine::screen::set_size(1280, 720);
    engine::input_system sys(engine::input_source::sdl);
    engine::scene s;
    s.add_system(sys);
    auto& l = s.create("listener").add_component<focus_listener>();

    push_mouse(SDL_MOUSEBUTTONDOWN, 100, 700);  // SDL counts rows from the top
    push_finger(SDL_FINGERDOWN, 987654321, 0.5f, 0.25f);
    s.step(1.0 / 60);
    ASSERT_EQ(input::touch_count(), 2);
    // Rows are turned to count from the bottom: 720 - 700 = 20.
    EXPECT_EQ(input::get_touch(0).position, vec2(100, 20));
    EXPECT_EQ(input::get_touch(0).phase, touch_phase::began);
    // 0.5 * 1280 = 640 across, and 720 - 0.25 * 720 = 540 up.
    EXPECT_EQ(input::get_touch(1).position, vec2(640, 540));
    EXPECT_NE(input::get_touch(0).id, input::get_touch(1).id);
    EXPECT_TRUE(input::mouse_held(0));

    // SDL's own mouse copy of a finger is not a third finger.
    push_mouse(SDL_MOUSEBUTTONDOWN, 640, 180, SDL_TOUCH_MOUSEID);
    push_mouse(SDL_MOUSEMOTION, 150, 650);
    s.step(1.0 / 60);
    ASSERT_EQ(input::touch_count(), 2);
    EXPECT_EQ(input::get_touch(0).phase, touch_phase::moved);
    // The mouse went from row 700 to row 650, which is 50 upwards once the rows are turned.
    EXPECT_EQ(input::get_touch(0).delta, vec2(50, 50));

    push_mouse(SDL_MOUSEBUTTONUP, 150, 650);
    // The button was released earlier in the queue, so the mouse touch ends normally, while the
    // finger still down is cancelled.
    push_window(SDL_WINDOWEVENT_FOCUS_LOST);
    s.step(1.0 / 60);
    EXPECT_EQ(input::get_touch(0).phase, touch_phase::ended);
    EXPECT_EQ(input::get_touch(1).phase, touch_phase::canceled);
    EXPECT_FALSE(s.focused());

    push_window(SDL_WINDOWEVENT_FOCUS_GAINED);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // The quit event is only queued at this point; the step below is what reads it.
    EXPECT_FALSE(sys.quit_requested());
    s.step(1.0 / 60);
    EXPECT_TRUE(s.focused());
    EXPECT_TRUE(sys.quit_requested());
    EXPECT_EQ(l.heard, (std::vector<bool>{false, true}));
}

}  // namespace
