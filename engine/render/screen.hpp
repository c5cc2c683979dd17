#pragma once
// The size of the picture the game is drawn into, in pixels, and the UI's scaling to it.
// Screen coordinates start at the bottom-left corner with y up, like the world and the
// canvas; only the SDL backend flips to SDL's top-left pixels.

#include "engine/core/math.hpp"

namespace engine::screen {

// 1280 x 720 until a display says otherwise.
int width();
int height();
vec2 size();
void set_size(int width, int height);  // the display keeps this current

inline constexpr vec2 reference_resolution{1280, 720};

// Screen pixels per canvas unit. match_height blends between fitting the reference width (0)
// and the reference height (1), geometrically, so a blend of 0.5 splits the difference.
float canvas_scale(vec2 reference = reference_resolution, float match_height = 1);
// The canvas's extent in its own units: the reference size stretched to the screen's aspect.
vec2 canvas_size(vec2 reference = reference_resolution, float match_height = 1);

}  // namespace engine::screen
