/*
 * Walks the canvas's tree depth first, parents before children and siblings in order, so the list
 * reads back to front. Frames and clips pass down the recursion by value, so one branch cannot
 * affect another.
 */
#include "engine/ui/ui_layout.hpp"

#include "engine/core/object.hpp"
#include "engine/ui/ui_canvas.hpp"
#include "engine/ui/ui_scroll_view.hpp"

namespace engine {
namespace {

void visit(object& o, const ui_frame& parent, bool clipped, const rect& clip,
           std::vector<ui_placed>& out) {
    if (!o.active_in_hierarchy()) return;
    ui_placed p;
    p.target = &o;
    const ui_rect* r = o.get_component<ui_rect>();
    // Without an enabled ui_rect the object takes its parent's frame, so plain grouping objects
    // leave the layout unchanged.
    p.frame = r && r->active_and_enabled() ? r->place_in(parent) : parent;
    p.clipped = clipped;
    p.clip = clip;
    out.push_back(p);
    bool inner_clipped = clipped;
    rect inner_clip = clip;
    if (const auto* sv = o.get_component<ui_scroll_view>(); sv && sv->active_and_enabled()) {
        // Applies to the children only; the view itself keeps the outer clip. Nested views narrow
        // the window further.
        inner_clip = clipped ? clip.intersect(p.frame.area) : p.frame.area;
        inner_clipped = true;
    }
    ui_frame f = p.frame;
    for (int i = 0; i < o.child_count(); ++i) visit(*o.child(i), f, inner_clipped, inner_clip, out);
}

}  // namespace

std::vector<ui_placed> lay_out(const ui_canvas& c) {
    std::vector<ui_placed> out;
    object& root = c.owner();
    ui_frame f = c.root_frame();
    // The root takes the whole canvas, whatever ui_rect it may carry.
    out.push_back({&root, f, false, {}});
    for (int i = 0; i < root.child_count(); ++i) visit(*root.child(i), f, false, {}, out);
    return out;
}

}  // namespace engine
