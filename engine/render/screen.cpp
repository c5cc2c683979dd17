/*
 * Keeps the picture's size in the current engine context and derives the canvas's scale and extent
 * from it on every call, so a new size takes effect at once.
 */
#include "engine/render/screen.hpp"

#include "engine/core/context.hpp"

namespace engine::screen {
namespace {
// The engine context's screen.
struct extent {
    int width = 1280;
    int height = 720;
};
extent& get() { return context::current().part<extent>(); }
}  // namespace

int width() { return get().width; }
int height() { return get().height; }
vec2 size() {
    const extent& e = get();
    return {static_cast<float>(e.width), static_cast<float>(e.height)};
}

void set_size(int w, int h) {
    // A zero or negative side leaves both old values in place.
    if (w > 0 && h > 0) {
        extent& e = get();
        e.width = w;
        e.height = h;
    }
}

// Blending logarithms makes the mix geometric: 2560 x 720 against 1280 x 720 at 0.5 gives
// exp2(0.5), about 1.41.
float canvas_scale(vec2 reference, float match_height) {
    if (reference.x <= 0 || reference.y <= 0) return 1;
    const extent& e = get();
    float by_width = std::log2(static_cast<float>(e.width) / reference.x);
    float by_height = std::log2(static_cast<float>(e.height) / reference.y);
    return std::exp2(lerp(by_width, by_height, clamp01(match_height)));
}

vec2 canvas_size(vec2 reference, float match_height) {
    return size() / canvas_scale(reference, match_height);
}

}  // namespace engine::screen
