/*
 * Draws each canvas in sorted order, setting the layer, then the transform, then a clip per
 * laid-out object before its enabled UI components build themselves.
 */
#include "engine/ui/ui_draw.hpp"

#include <cmath>

#include "engine/core/object.hpp"
#include "engine/render/painter.hpp"
#include "engine/render/screen.hpp"
#include "engine/ui/ui_canvas.hpp"
#include "engine/ui/ui_element.hpp"
#include "engine/ui/ui_layout.hpp"

namespace engine {

void draw_canvases(const scene& s, painter& p) {
    float height = screen::size().y;
    for (ui_canvas* c : ui_canvas::sorted(s)) {
        float k = c->scale();
        p.set_layer(painter::ui_layer + c->sort_order);
        // Flips y: at k 1.5 and height 1080, canvas y 720 lands on 0, the top.
        p.set_transform({k, 0, 0, -k, 0, height});
        for (const ui_placed& placed : lay_out(*c)) {
            // Stays at its default for an unclipped object, which replaces the clip left by the
            // one before.
            clip_rect clip;
            if (placed.clipped) {
                vec2 lo = placed.clip.min * k, hi = placed.clip.max() * k;
                // The clip is in pixels from the top, so its upper edge comes from hi.y; floor and
                // ceil round outwards.
                clip = {true, static_cast<int>(std::floor(lo.x)),
                        static_cast<int>(std::floor(height - hi.y)),
                        static_cast<int>(std::ceil(hi.x - lo.x)),
                        static_cast<int>(std::ceil(hi.y - lo.y))};
            }
            p.set_clip(clip);
            for (auto& comp : placed.target->components())
                if (auto* e = dynamic_cast<ui_element*>(comp.get()); e && e->active_and_enabled())
                    e->build_ui(p, placed.frame);
        }
    }
    p.set_clip({});
}

}  // namespace engine
