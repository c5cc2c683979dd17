/*
 * Computes where a rect lies in canvas units. place_in does one step, from a parent's frame to a
 * child's; frame repeats it from the canvas down to this object. Nothing is cached, so each query
 * walks the ancestors again and sees current values.
 */
#include "engine/ui/ui_rect.hpp"

#include <vector>

#include "engine/core/object.hpp"
#include "engine/ui/ui_canvas.hpp"

namespace engine {

rect rect::intersect(const rect& o) const {
    vec2 lo{std::max(min.x, o.min.x), std::max(min.y, o.min.y)};
    vec2 hi{std::min(max().x, o.max().x), std::min(max().y, o.max().y)};
    // Rects that don't overlap give size zero, never a negative one.
    return {lo, {std::max(0.0f, hi.x - lo.x), std::max(0.0f, hi.y - lo.y)}};
}

ui_frame ui_rect::place_in(const ui_frame& parent) const {
    // Undoes the parent's scale, since anchors and size are in its unscaled units; a zero scale
    // gives zero instead of dividing.
    vec2 ps{parent.scale.x != 0 ? parent.area.size.x / parent.scale.x : 0,
            parent.scale.y != 0 ? parent.area.size.y / parent.scale.y : 0};
    vec2 lo{anchor_min.x * ps.x, anchor_min.y * ps.y}, hi{anchor_max.x * ps.x, anchor_max.y * ps.y};
    // For a parent 400 wide at scale 1, anchors 0 and 1 and size -40 give 360; with pivot 0.5 at x
    // 200, the left edge is 20.
    vec2 own = hi - lo + size;
    vec2 pivot_local =
        vec2{lerp(lo.x, hi.x, pivot.x), lerp(lo.y, hi.y, pivot.y)} + anchored_position;
    vec2 pivot_canvas =
        parent.area.min + vec2{pivot_local.x * parent.scale.x, pivot_local.y * parent.scale.y};
    vec3 ls = owner().local_scale();
    ui_frame f;
    f.scale = {parent.scale.x * ls.x, parent.scale.y * ls.y};
    vec2 scaled{own.x * f.scale.x, own.y * f.scale.y};
    f.area.min = pivot_canvas - vec2{pivot.x * scaled.x, pivot.y * scaled.y};
    f.area.size = scaled;
    // A mirrored rect still covers the same ground; keep its size positive.
    if (f.area.size.x < 0) {
        // The negative size moves min to the true left edge: min 100 and size -30 become 70 and
        // 30.
        f.area.min.x += f.area.size.x;
        f.area.size.x = -f.area.size.x;
    }
    if (f.area.size.y < 0) {
        f.area.min.y += f.area.size.y;
        f.area.size.y = -f.area.size.y;
    }
    return f;
}

ui_canvas* ui_rect::canvas() const { return owner().get_component_in_parent<ui_canvas>(); }

ui_frame ui_rect::frame() const {
    std::vector<const object*> chain;
    const ui_canvas* c = nullptr;
    for (const object* o = &owner(); o; o = o->parent()) {
        // Stops before adding the canvas's own object, whose frame is the root frame.
        if ((c = o->get_component<ui_canvas>())) break;
        chain.push_back(o);
    }
    ui_frame f = c ? c->root_frame() : ui_frame{{{0, 0}, screen::canvas_size()}, {1, 1}};
    // The chain was gathered from the inside out, so it is read in reverse: each rect needs its
    // parent's frame first.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (const ui_rect* r = (*it)->get_component<ui_rect>()) f = r->place_in(f);
    return f;
}

rect ui_rect::screen_rect() const {
    const ui_canvas* c = canvas();
    float s = c ? c->scale() : screen::canvas_scale();
    rect r = canvas_rect();
    return {r.min * s, r.size * s};
}

}  // namespace engine
