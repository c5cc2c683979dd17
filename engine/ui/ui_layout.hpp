#pragma once
// Lays a canvas's tree out for one frame: every active object under it in draw order, with
// its rect and the clip its scroll views put around it.

#include <vector>

#include "engine/ui/ui_rect.hpp"

namespace engine {

class object;
class ui_canvas;

struct ui_placed {
    object* target = nullptr;
    ui_frame frame;
    bool clipped = false;
    rect clip;  // canvas units; only meaningful when clipped
};

std::vector<ui_placed> lay_out(const ui_canvas& c);

}  // namespace engine
