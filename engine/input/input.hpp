#pragma once
// The frame's input as the game reads it: touches (the mouse's left button is a finger),
// the mouse itself, and the back key. All of it is gathered once per frame by the
// input_system (engine/input/input_system.hpp) before any component runs, from SDL events,
// the scripted source below, or both.

#include <cstdint>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/input/touch.hpp"

namespace engine::input {

// Every finger this frame, UI fingers included, in the order they went down.
int touch_count();
const touch& get_touch(int index);  // index in [0, touch_count())
const std::vector<touch>& touches();
const touch* find_touch(int id);  // nullptr if that finger is not down
// The fingers that are the game's: those not over the UI.
std::vector<touch> game_touches();

// The mouse in screen pixels (bottom-left origin, y up); buttons 0 left, 1 middle, 2 right.
// A scripted finger 0 moves and presses the mouse's left button too, as a phone's first
// finger does for code that only reads the mouse.
vec2 mouse_position();
bool mouse_held(int button = 0);
bool mouse_pressed(int button = 0);   // went down this frame
bool mouse_released(int button = 0);  // went up this frame

// The phone's back key (Escape on a desktop) was pressed this frame.
bool back_pressed();

// Frames begun by the input system since start.
std::uint64_t frame();

// The scripted source: what tests and the built-in player use in place of a person. Each
// call queues an event; the queue is consumed on the next frame_begin exactly like real
// events, in the order pushed. Fingers are named by the touch id they will have. Canvas
// positions are in the scene's first canvas's units (the standard scaling if it has none).
namespace script {
void touch_down(vec2 screen, int finger = 0);
void touch_move(vec2 screen, int finger = 0);
void touch_up(vec2 screen, int finger = 0);
void touch_down_canvas(vec2 canvas, int finger = 0);
void touch_move_canvas(vec2 canvas, int finger = 0);
void touch_up_canvas(vec2 canvas, int finger = 0);
// Ends a finger where it is.
void touch_up(int finger = 0);
void focus(bool focused);
void back();
int pending();
void clear();
}  // namespace script

}  // namespace engine::input
