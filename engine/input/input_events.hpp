#pragma once
// Inside the input module: the events both sources turn into, and the record they update.

#include <vector>

#include "engine/core/math.hpp"
#include "engine/input/touch.hpp"

namespace engine {
class scene;
}

namespace engine::input::detail {

struct event {
    enum class kind { down, move, up, up_here, focus, back, mouse_move, mouse_button };
    kind type = kind::move;
    int finger = 0;
    vec2 position;
    bool canvas = false;        // position in canvas units, converted before applying
    bool mirror_mouse = false;  // a scripted first finger also drives the mouse
    int button = 0;
    bool on = false;  // focus gained; mouse button down
};

void push_script(const event& e);
std::vector<event> take_script();

// Starts a new frame: last frame's ended fingers go, the rest turn stationary, then the
// events apply in order. A finger's events after its release wait for the next frame.
void begin_frame(std::vector<event> events, scene* focus_target);
std::vector<touch>& record();
bool id_in_use(int id);
void reset();

}  // namespace engine::input::detail
