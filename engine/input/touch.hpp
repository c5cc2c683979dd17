#pragma once
// One finger's state in a frame. The mouse's left button counts as a finger.

#include "engine/core/math.hpp"

namespace engine {

enum class touch_phase : int { none, began, moved, stationary, ended, canceled };

struct touch {
    touch_phase phase = touch_phase::none;
    vec2 position;        // screen pixels, bottom-left origin, y up
    vec2 delta;           // movement since the last frame
    vec2 start_position;  // where the finger went down
    int id = -1;          // small numbers, reused once a finger is gone
    // The finger went down this frame. A press and a release in the same frame show as one
    // record in the ended phase with this set, so nobody misses the tap.
    bool pressed_this_frame = false;
    // The finger went down on a UI control (or a panel that blocks touches); the UI has it
    // and the game should leave it alone.
    bool over_ui = false;

    bool down() const {
        return phase == touch_phase::began || phase == touch_phase::moved ||
               phase == touch_phase::stationary;
    }
    bool released() const { return phase == touch_phase::ended || phase == touch_phase::canceled; }
};

}  // namespace engine
