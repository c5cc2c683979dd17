#pragma once
// The UI canvas: the root of a UI tree, drawn over the world in screen space. It lays its
// children out in reference units (1280 x 720 by default) scaled to the screen: with
// match_height 1 (the default) the canvas is always 720 units tall and as wide as the
// screen's aspect makes it, so a wider phone gets more room at the sides and anchors keep
// things at the edges; 0 matches the width instead, and values between blend the two.
// Canvas coordinates run from the bottom-left corner, y up.

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/render/screen.hpp"

namespace engine {

class scene;
struct ui_frame;

class ui_canvas : public component {
public:
    vec2 reference_resolution = screen::reference_resolution;
    float match_height = 1;
    int sort_order = 0;  // higher canvases draw over lower ones and see touches first

    float scale() const;  // screen pixels per canvas unit
    vec2 size() const;    // the canvas's extent in canvas units
    vec2 screen_to_canvas(vec2 screen) const { return screen / scale(); }
    vec2 canvas_to_screen(vec2 canvas) const { return canvas * scale(); }
    ui_frame root_frame() const;

    // Enabled canvases of a scene, in draw order.
    static std::vector<ui_canvas*> sorted(const scene& s);

    void on_enable() override;
    void on_disable() override;
};

}  // namespace engine
