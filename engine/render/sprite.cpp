/*
 * Draws a sprite by setting the painter's transform from the view and the owner's matrix, then
 * issuing one shape call in local units.
 */
#include "engine/render/sprite.hpp"

#include "engine/core/object.hpp"
#include "engine/render/painter.hpp"

namespace engine {

void sprite::build(painter& p, const affine& view) {
    p.set_transform(view * owner().draw_matrix());
    // Size {2, 1} at offset {1, 0} spans {0, -0.5} to {2, 0.5}.
    vec2 half = size * 0.5f, lo = offset - half, hi = offset + half;
    switch (shape) {
        case sprite_shape::rectangle:
            p.rect(lo, hi, color);
            break;
        case sprite_shape::rounded_rectangle:
            p.rounded_rect(lo, hi, corner_radius, color);
            break;
        case sprite_shape::circle:
            p.ellipse(offset, half, color);
            break;
        case sprite_shape::capsule:
            p.capsule(lo, hi, color);
            break;
        case sprite_shape::polygon: {
            // Shifts a copy, since moving the points themselves would add the offset again at each
            // build.
            std::vector<vec2> moved = points;
            for (vec2& v : moved) v += offset;
            p.polygon(moved, color);
            break;
        }
        case sprite_shape::image: {
            texture_ref t = p.textures() ? p.textures()->image(image) : texture_ref{};
            // A missing image was reported by the loader; its box keeps the scene readable.
            if (t)
                p.image(t, lo, hi, color);
            else
                p.rect(lo, hi, color);
            break;
        }
    }
}

}  // namespace engine
