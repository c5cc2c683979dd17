// The software path's own triangles: pixel for pixel what SDL's software renderer draws for
// the same triangles, over a picture whose colour and alpha vary from pixel to pixel.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/render/soft_raster.hpp"

namespace {

using engine::vertex;

// Draws the same triangles on two pictures that start out equal, one through an SDL software
// renderer and one through fill_triangles, and reports the first pixel where they differ. The
// triangles are hand-made cases plus a random batch from a fixed seed, so a failure can be
// repeated. A second test lays one big triangle over a clip rectangle and compares the result with
// a picture that was never drawn on.
constexpr int size = 96;

struct picture {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
    picture() {
        // Every pixel different, alpha included, so the blend of the picture's own alpha shows.
        auto* p = static_cast<std::uint32_t*>(s->pixels);
        // The product wraps modulo 2^32, and as the multiplier is odd no two pixels get the same
        // value: pixel 0 is 0x00000000, pixel 1 is 0x9e3779b1. Two new pictures are equal until
        // something is drawn.
        for (int i = 0; i < size * size; ++i) p[i] = static_cast<std::uint32_t>(i) * 2654435761u;
    }
    ~picture() { SDL_FreeSurface(s); }
    std::uint32_t at(int x, int y) const {
        return static_cast<const std::uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
    }
};

// SDL's own drawing: each triangle alone, so none is taken for half of a rectangle.
void draw_with_sdl(picture& pic, const std::vector<vertex>& v, const engine::clip_rect& clip) {
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(pic.s);
    // A failed ASSERT_NE leaves only this function, which must return void for it; the calling
    // test still goes on to compare.
    ASSERT_NE(r, nullptr);
    // Triangles without a texture take the renderer's blend mode, which starts as no blending;
    // without this a translucent triangle would overwrite the picture instead of mixing with it.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_Rect c{clip.x, clip.y, clip.w, clip.h};
    SDL_RenderSetClipRect(r, clip.on ? &c : nullptr);
    for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
        const int idx[3] = {0, 1, 2};
        const vertex* base = &v[i];
        // The strides let SDL read straight out of the vertex array, so rgba8 must keep
        // SDL_Color's layout: four bytes in the order r, g, b, a.
        SDL_RenderGeometryRaw(r, nullptr, &base->x, sizeof(vertex),
                              reinterpret_cast<const SDL_Color*>(&base->c), sizeof(vertex),
                              &base->u, sizeof(vertex), 3, idx, 3, sizeof(int));
    }
    SDL_RenderFlush(r);
    SDL_DestroyRenderer(r);
}

void draw_with_ours(picture& pic, const std::vector<vertex>& v, const engine::clip_rect& clip) {
    engine::argb_picture p{static_cast<std::uint32_t*>(pic.s->pixels), pic.s->pitch / 4, size,
                           size};
    std::vector<int> idx(v.size());
    for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<int>(i);
    engine::fill_triangles(p, clip, v.data(), idx.data(), static_cast<int>(idx.size()));
}

// The first pixel that differs, or "" when the pictures are the same.
std::string difference(const picture& a, const picture& b) {
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (a.at(x, y) != b.at(x, y)) {
                char text[96];
                std::snprintf(text, sizeof text, "pixel (%d, %d): SDL %08x, ours %08x", x, y,
                              a.at(x, y), b.at(x, y));
                return text;
            }
    return "";
}

vertex corner(float x, float y, engine::rgba8 c) {
    vertex v;
    v.x = x;
    v.y = y;
    v.c = c;
    return v;
}

struct triangle_case {
    const char* what;
    std::vector<vertex> triangles;
    engine::clip_rect clip;
};

std::vector<triangle_case> cases() {
    const engine::rgba8 red{230, 40, 20, 255}, glass{20, 90, 250, 128}, faint{250, 250, 10, 3},
        clear{255, 255, 255, 0};
    std::vector<triangle_case> out;
    // The cross product of the first triangle's sides is 55 * 65 - 7 * 15 = 3470, of the second's
    // -30 * 40 - 70 * 20 = -2600: they turn opposite ways, so a fill that skips one winding shows
    // up.
    out.push_back({"opaque, both windings",
                   {corner(5, 5, red), corner(60, 12, red), corner(20, 70, red),
                    corner(70, 20, red), corner(40, 90, red), corner(90, 60, red)},
                   {}});
    out.push_back({"translucent and nearly clear",
                   {corner(2.7f, 3.2f, glass), corner(93.9f, 40.5f, glass), corner(10, 91, glass),
                    corner(50, 2, faint), corner(95, 95, faint), corner(3, 60, faint),
                    corner(0, 0, clear), corner(95, 0, clear), corner(0, 95, clear)},
                   {}});
    // The first two meet along the diagonal from (10, 10) to (80, 80). They are translucent, so a
    // pixel there that is blended twice or missed changes colour, and the choice of which triangle
    // owns it has to match SDL's. The third has its corners on y = 30 and no area.
    out.push_back({"edges shared with a neighbour, and flat ones",
                   {corner(10, 10, glass), corner(80, 10, glass), corner(80, 80, glass),
                    corner(10, 10, glass), corner(80, 80, glass), corner(10, 80, glass),
                    corner(30, 30, red), corner(60, 30, red), corner(90, 30, red)},
                   {}});
    out.push_back({"colours blended across the triangle",
                   {corner(4, 90, red), corner(48, 3, glass), corner(92, 88, faint)},
                   {}});
    out.push_back({"past the picture's edges",
                   {corner(-40, -30, glass), corner(140, 20, glass), corner(30, 160, glass),
                    corner(-5.5f, 50, red), corner(50, -7.25f, red), corner(101, 101, red)},
                   {}});
    // The clip covers columns 17 to 57 and rows 23 to 59.
    out.push_back({"inside a clip rectangle",
                   {corner(0, 0, glass), corner(96, 10, glass), corner(40, 96, glass),
                    corner(96, 96, red), corner(0, 70, red), corner(70, 0, red)},
                   {true, 17, 23, 41, 37}});
    // Many small ones, as the rim of a circle or a stroke makes them.
    std::mt19937 random(7);
    // With both ranges added, corners can fall anywhere from -14 to 110, so some triangles may
    // hang over the edge.
    std::uniform_real_distribution<float> place(-8.0f, 104.0f), nudge(-6.0f, 6.0f);
    std::uniform_int_distribution<int> byte(0, 255);
    triangle_case many{"many small ones, colours and alphas of all kinds", {}, {}};
    for (int i = 0; i < 300; ++i) {
        float x = place(random), y = place(random);
        bool shaded = i % 5 == 0;
        engine::rgba8 c{static_cast<std::uint8_t>(byte(random)),
                        static_cast<std::uint8_t>(byte(random)),
                        static_cast<std::uint8_t>(byte(random)),
                        static_cast<std::uint8_t>(i % 7 == 0 ? 255 : byte(random))};
        for (int k = 0; k < 3; ++k) {
            engine::rgba8 ck = c;
            // Triangles 0, 35, 70 and so on are both opaque and shaded; the new alpha replaces
            // their 255 at each corner.
            if (shaded) ck.a = static_cast<std::uint8_t>(byte(random));
            many.triangles.push_back(corner(x + nudge(random), y + nudge(random), ck));
        }
    }
    out.push_back(many);
    return out;
}

TEST(soft_raster, draws_what_sdls_software_renderer_draws) {
    for (const triangle_case& c : cases()) {
        SCOPED_TRACE(c.what);
        picture theirs, ours;
        draw_with_sdl(theirs, c.triangles, c.clip);
        draw_with_ours(ours, c.triangles, c.clip);
        EXPECT_EQ(difference(theirs, ours), "");
    }
}

TEST(soft_raster, leaves_the_picture_alone_outside_the_clip) {
    const engine::rgba8 red{255, 0, 0, 255};
    // The slanted edge runs where x + y = 190, and the far corner of the clip below is at 40 + 25
    // = 65, so the triangle covers the whole clip rectangle.
    std::vector<vertex> cover = {corner(-10, -10, red), corner(200, -10, red),
                                 corner(-10, 200, red)};
    picture before, after;
    draw_with_ours(after, cover, {true, 10, 20, 30, 5});
    int changed = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            bool inside = x >= 10 && x < 40 && y >= 20 && y < 25;
            if (inside) {
                EXPECT_EQ(after.at(x, y), 0xffff0000u) << x << "," << y;
            } else if (after.at(x, y) != before.at(x, y)) {
                // Counted rather than expected one by one, so a fill that ignores the clip gives
                // one failure with a number, not thousands.
                ++changed;
            }
        }
    EXPECT_EQ(changed, 0);
}

}  // namespace
