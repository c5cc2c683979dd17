#include "engine/render/soft_raster.hpp"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

using i64 = std::int64_t;

// Corners in half pixels, as SDL keeps them: the pixel coordinate cut to a whole number
// (towards zero), then doubled, so that pixel centres fall on odd numbers.
struct point {
    i64 x = 0, y = 0;
};

point snap(const vertex& v) {
    // Far beyond any picture a shape can only be cut away; the bound keeps the products of
    // the edge functions well inside 64 bits.
    static constexpr float far = 1 << 24;
    auto whole = [](float f) {
        if (!(f == f)) f = 0;
        return static_cast<i64>(static_cast<int>(std::clamp(f, -far, far))) * 2;
    };
    return {whole(v.x), whole(v.y)};
}

i64 cross(point a, point b, i64 cx, i64 cy) {
    return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x);
}

// The top-left rule: pixels whose centre lies on a top or left edge belong to the triangle,
// those on the other edges to its neighbour.
bool top_left(point a, point b, bool clockwise) {
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

i64 floor_div(i64 n, i64 d) { return n >= 0 ? n / d : -((-n + d - 1) / d); }
i64 ceil_div(i64 n, i64 d) { return -floor_div(-n, d); }

std::uint32_t pack(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    return a << 24 | r << 16 | g << 8 | b;
}

// SDL's blend of a pixel with alpha over the picture (its blitter for 32-bit pixels): each
// channel is src * a / 256 + dst * (255 - a) / 256, both halves cut, and the picture's alpha
// grows the same way; an opaque pixel is copied and a clear one leaves the picture alone.
struct blend {
    std::uint32_t r, g, b, a, inv, opaque;
    blend(std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t alpha)
        : r(red * alpha >> 8),
          g(green * alpha >> 8),
          b(blue * alpha >> 8),
          a(alpha * 255 >> 8),
          inv(255 - alpha),
          opaque(pack(red, green, blue, 255)) {}
    std::uint32_t over(std::uint32_t d) const {
        return pack(r + (((d >> 16) & 0xff) * inv >> 8), g + (((d >> 8) & 0xff) * inv >> 8),
                    b + ((d & 0xff) * inv >> 8), a + ((d >> 24) * inv >> 8));
    }
    void span(std::uint32_t* p, i64 n) const {
        if (inv == 0) {
            std::fill(p, p + n, opaque);
        } else if (inv < 255) {
            for (i64 i = 0; i < n; ++i) p[i] = over(p[i]);
        }
    }
};

struct rect {
    i64 x0, y0, x1, y1;  // whole pixels, [x0, x1) x [y0, y1)
};

void fill_one(argb_picture& pic, const rect& bounds, const vertex& v0, const vertex& v1,
              const vertex& v2) {
    const point d0 = snap(v0), d1 = snap(v1), d2 = snap(v2);
    i64 area = cross(d0, d1, d2.x, d2.y);
    if (area == 0) return;

    rect box{std::min({d0.x, d1.x, d2.x}) >> 1, std::min({d0.y, d1.y, d2.y}) >> 1, 0, 0};
    box.x1 = box.x0 + ((std::max({d0.x, d1.x, d2.x}) - std::min({d0.x, d1.x, d2.x})) >> 1);
    box.y1 = box.y0 + ((std::max({d0.y, d1.y, d2.y}) - std::min({d0.y, d1.y, d2.y})) >> 1);
    box = {std::max(box.x0, bounds.x0), std::max(box.y0, bounds.y0), std::min(box.x1, bounds.x1),
           std::min(box.y1, bounds.y1)};
    if (box.x1 <= box.x0 || box.y1 <= box.y0) return;

    const bool clockwise = area > 0;
    const i64 sign = clockwise ? 1 : -1;
    area *= sign;
    // The three edge functions at the centre of the box's first pixel, and how they change by
    // one pixel to the right and one down.
    const i64 cx = box.x0 * 2 + 1, cy = box.y0 * 2 + 1;
    i64 row[3] = {sign * cross(d1, d2, cx, cy), sign * cross(d2, d0, cx, cy),
                  sign * cross(d0, d1, cx, cy)};
    const i64 step_x[3] = {sign * (d1.y - d2.y) * 2, sign * (d2.y - d0.y) * 2,
                           sign * (d0.y - d1.y) * 2};
    const i64 step_y[3] = {sign * (d2.x - d1.x) * 2, sign * (d0.x - d2.x) * 2,
                           sign * (d1.x - d0.x) * 2};
    const i64 bias[3] = {top_left(d1, d2, clockwise) ? 0 : -1, top_left(d2, d0, clockwise) ? 0 : -1,
                         top_left(d0, d1, clockwise) ? 0 : -1};

    const rgba8 c0 = v0.c, c1 = v1.c, c2 = v2.c;
    auto same = [](rgba8 a, rgba8 b) {
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    };
    const bool uniform = same(c0, c1) && same(c1, c2);
    const blend flat(c0.r, c0.g, c0.b, c0.a);
    if (uniform && c0.a == 0) return;

    const i64 width = box.x1 - box.x0;
    for (i64 y = box.y0; y < box.y1; ++y) {
        // The pixels of this row inside all three edges.
        i64 lo = 0, hi = width - 1;
        for (int e = 0; e < 3 && lo <= hi; ++e) {
            i64 at = row[e] + bias[e];
            if (step_x[e] > 0)
                lo = std::max(lo, ceil_div(-at, step_x[e]));
            else if (step_x[e] < 0)
                hi = std::min(hi, floor_div(at, -step_x[e]));
            else if (at < 0)
                hi = -1;
        }
        if (lo <= hi) {
            std::uint32_t* line = pic.pixels + y * pic.pitch + box.x0;
            if (uniform) {
                flat.span(line + lo, hi - lo + 1);
            } else {
                for (i64 x = lo; x <= hi; ++x) {
                    const i64 w0 = row[0] + x * step_x[0], w1 = row[1] + x * step_x[1],
                              w2 = row[2] + x * step_x[2];
                    auto mix = [&](std::uint8_t a, std::uint8_t b, std::uint8_t c) {
                        return static_cast<std::uint32_t>((w0 * a + w1 * b + w2 * c) / area);
                    };
                    std::uint32_t alpha = mix(c0.a, c1.a, c2.a);
                    if (alpha == 0) continue;
                    blend here(mix(c0.r, c1.r, c2.r), mix(c0.g, c1.g, c2.g), mix(c0.b, c1.b, c2.b),
                               alpha);
                    line[x] = alpha == 255 ? here.opaque : here.over(line[x]);
                }
            }
        }
        for (int e = 0; e < 3; ++e) row[e] += step_y[e];
    }
}

}  // namespace

void fill_triangles(argb_picture& picture, const clip_rect& clip, const vertex* vertices,
                    const int* indices, int count) {
    rect bounds{0, 0, picture.width, picture.height};
    if (clip.on)
        bounds = {std::max<i64>(0, clip.x), std::max<i64>(0, clip.y),
                  std::min<i64>(picture.width, i64{clip.x} + clip.w),
                  std::min<i64>(picture.height, i64{clip.y} + clip.h)};
    if (bounds.x1 <= bounds.x0 || bounds.y1 <= bounds.y0) return;
    for (int i = 0; i + 2 < count; i += 3)
        fill_one(picture, bounds, vertices[indices[i]], vertices[indices[i + 1]],
                 vertices[indices[i + 2]]);
}

}  // namespace engine
