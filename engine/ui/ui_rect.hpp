#pragma once
// UI placement. A ui_rect places its object inside its parent's rect (or the canvas): the
// anchors are points of the parent's rect (0..1 each way); when both anchors meet, `size`
// is the rect's size, and when they are apart the rect spans them and `size` is added to
// that span. anchored_position moves the pivot away from the anchors' point under it. The
// object's local scale scales the rect about its pivot, and its children with it.
// All in canvas units, y up.

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace engine {

class ui_canvas;

struct rect {
    vec2 min, size;
    vec2 max() const { return min + size; }
    vec2 centre() const { return min + size * 0.5f; }
    bool contains(vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
    rect intersect(const rect& o) const;
};

// A laid-out rect in canvas units, with the scale its children inherit.
struct ui_frame {
    rect area;
    vec2 scale{1, 1};
};

class ui_rect : public component {
public:
    vec2 anchor_min{0.5f, 0.5f};
    vec2 anchor_max{0.5f, 0.5f};
    vec2 pivot{0.5f, 0.5f};
    vec2 anchored_position;
    vec2 size{100, 100};

    // Where this rect is now, from the canvas down.
    ui_frame frame() const;
    rect canvas_rect() const { return frame().area; }
    rect screen_rect() const;  // pixels, bottom-left origin
    ui_canvas* canvas() const;

    // Lays this rect out inside a parent frame.
    ui_frame place_in(const ui_frame& parent) const;
};

}  // namespace engine
