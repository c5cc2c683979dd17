#pragma once
// Untextured triangles blended straight into a 32-bit ARGB picture, pixel for pixel as SDL's
// software renderer draws them: the same snapping of corners to whole pixels, the same
// coverage rule (pixel centres, top-left edges) and the same blend. SDL makes a scratch
// picture the size of each blended triangle's box, fills it and blends all of it back, and
// tests every pixel of the box; here each row of a triangle is worked out as one span and
// blended in place, which is what makes software drawing fast enough for a window.

#include <cstdint>

#include "engine/render/painter.hpp"

namespace engine {

struct argb_picture {
    std::uint32_t* pixels = nullptr;
    int pitch = 0;  // in pixels
    int width = 0, height = 0;
};

// Blends the triangles `indices[0..count)` (three to a triangle) of `vertices` over the
// picture, inside `clip` when it is on.
void fill_triangles(argb_picture& picture, const clip_rect& clip, const vertex* vertices,
                    const int* indices, int count);

}  // namespace engine
