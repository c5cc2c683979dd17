/*
 * Answers size and scale questions through the screen module, and keeps one program-wide list of
 * canvases that on_enable joins and on_disable leaves. sorted filters that list down to one scene
 * and orders it lowest sort_order first, for drawing; touch routing walks the same result
 * backwards.
 */
#include "engine/ui/ui_canvas.hpp"

#include <algorithm>

#include "engine/core/object.hpp"
#include "engine/ui/ui_rect.hpp"

namespace engine {
namespace {
std::vector<ui_canvas*>& live() {
    static std::vector<ui_canvas*> list;
    return list;
}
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
