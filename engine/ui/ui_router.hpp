#pragma once
// Hands the frame's touches to the UI. A finger that goes down on a control is captured by
// it until it lifts: the control hears it move and end, and the touch is marked over_ui for
// its whole life so the game leaves it alone. Controls that are not interactable are passed
// over, so the finger reaches what is under them.

#include <vector>

#include "engine/core/math.hpp"
#include "engine/input/touch.hpp"
#include "engine/input/touch_router.hpp"

namespace engine {

class scene;
class ui_element;

// The topmost element at a screen point that takes touches, or blocks them (nullptr if
// none). `blocked` tells a blocking panel from an empty spot.
ui_element* hit_test(const scene& s, vec2 screen, bool* blocked = nullptr);
void route_touches(const scene& s, std::vector<touch>& touches);
// Forgets every capture (a new input system starts clean).
void reset_ui_routing();
// The UI's router for the input system (installed with the first canvas of a context).
touch_router& ui_touch_router();

}  // namespace engine
