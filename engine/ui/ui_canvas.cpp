#include "engine/ui/ui_canvas.hpp"

#include <algorithm>

#include "engine/core/context.hpp"
#include "engine/core/object.hpp"
#include "engine/input/touch_router.hpp"
#include "engine/render/overlay.hpp"
#include "engine/ui/ui_draw.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_router.hpp"

namespace engine {
namespace {
// The enabled canvases of the engine context, oldest first. Made with the context's first
// canvas, which is when the UI starts drawing over the world and taking touches.
struct canvases {
    std::vector<ui_canvas*> live;
    canvases() {
        overlays::add(&draw_canvases);
        input::set_router(&ui_touch_router());
    }
};
std::vector<ui_canvas*>& live() { return context::current().part<canvases>().live; }
}  // namespace

float ui_canvas::scale() const { return screen::canvas_scale(reference_resolution, match_height); }
vec2 ui_canvas::size() const { return screen::canvas_size(reference_resolution, match_height); }
ui_frame ui_canvas::root_frame() const { return {{{0, 0}, size()}, {1, 1}}; }

void ui_canvas::on_enable() { live().push_back(this); }
void ui_canvas::on_disable() {
    auto& l = live();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

std::vector<ui_canvas*> ui_canvas::sorted(const scene& s) {
    std::vector<ui_canvas*> out;
    for (ui_canvas* c : live())
        if (&c->owner_scene() == &s) out.push_back(c);
    // Stable, so canvases with equal sort_order keep the order in which they were enabled.
    std::stable_sort(out.begin(), out.end(), [](const ui_canvas* a, const ui_canvas* b) {
        return a->sort_order < b->sort_order;
    });
    return out;
}

}  // namespace engine
