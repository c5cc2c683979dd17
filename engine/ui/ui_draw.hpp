#pragma once
// Draws every enabled canvas of a scene over the world (the display calls this).

namespace engine {

class scene;
class painter;

void draw_canvases(const scene& s, painter& p);

}  // namespace engine
