/*
 * Draws a texture or, when no image is named or none can be had, a plain shape, after trimming the
 * rect to the filled share.
 */
#include "engine/ui/ui_image.hpp"

#include "engine/render/painter.hpp"

namespace engine {

void ui_image::build_ui(painter& p, const ui_frame& f) {
    float fill = clamp01(fill_amount);
    if (fill <= 0) return;
    rect r = f.area;
    // With width 200 and fill 0.25, cut is 150: 50 units remain, and filling from the right moves
    // the left edge by 150.
    float cut = r.size.x * (1 - fill);
    r.size.x -= cut;
    if (fill_from == fill_origin::right) r.min.x += cut;
    engine::color c = color * tint;
    vec2 lo = r.min, hi = r.max();
    if (!image.empty() && p.textures()) {
        if (texture_ref t = p.textures()->image(image)) {
            // Crops the texture by the same share, so a partial fill uncovers the picture instead
            // of squeezing it.
            vec2 uv0 = fill_from == fill_origin::left ? vec2{0, 0} : vec2{1 - fill, 0};
            vec2 uv1 = fill_from == fill_origin::left ? vec2{fill, 1} : vec2{1, 1};
            p.image(t, lo, hi, c, uv0, uv1);
            return;
        }
    }
    // The smaller axis scale keeps corners round under uneven scaling.
    float radius = corner_radius * std::min(std::fabs(f.scale.x), std::fabs(f.scale.y));
    switch (shape) {
        case ui_shape::rectangle:
            p.rect(lo, hi, c);
            break;
        case ui_shape::rounded_rectangle:
            p.rounded_rect(lo, hi, radius, c);
            break;
        case ui_shape::ellipse:
            p.ellipse(r.centre(), r.size * 0.5f, c);
            break;
        case ui_shape::capsule:
            p.capsule(lo, hi, c);
            break;
    }
}

}  // namespace engine
