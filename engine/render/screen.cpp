/*
 * Keeps one shared pixel size and works out a canvas's scale and size from it.
 */
#include "engine/render/screen.hpp"

namespace engine::screen {
namespace {
int screen_width = 1280;
int screen_height = 720;
}  // namespace

int width() { return screen_width; }
int height() { return screen_height; }
vec2 size() { return {static_cast<float>(screen_width), static_cast<float>(screen_height)}; }

void set_size(int w, int h) {
    // One bad side rejects both, which keeps the logarithms in canvas_scale finite.
    if (w > 0 && h > 0) {
        screen_width = w;
        screen_height = h;
    }
}

float canvas_scale(vec2 reference, float match_height) {
    if (reference.x <= 0 || reference.y <= 0) return 1;
    float by_width = std::log2(static_cast<float>(screen_width) / reference.x);
    float by_height = std::log2(static_cast<float>(screen_height) / reference.y);
    // Blending logarithms gives a geometric mean: ratios 4 and 1 at match 0.5 yield 2, not 2.5.
    return std::exp2(lerp(by_width, by_height, clamp01(match_height)));
}

vec2 canvas_size(vec2 reference, float match_height) {
    return size() / canvas_scale(reference, match_height);
}

}  // namespace engine::screen
