#pragma once
// What the display draws over the world each frame, after the camera's view. A module above
// drawing (the UI's canvases) adds its own here, so drawing knows nothing of what it draws on
// top. The list belongs to the engine context; overlays draw in the order they were added.

namespace engine {

class scene;
class painter;

using overlay = void (*)(const scene& s, painter& p);

namespace overlays {
// Adds `draw` to the current context's overlays; adding one already there changes nothing.
void add(overlay draw);
// Draws the current context's overlays of `s`, in order.
void draw_all(const scene& s, painter& p);
}  // namespace overlays

}  // namespace engine
