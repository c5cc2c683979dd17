#include "engine/render/world_text.hpp"

#include <cmath>

#include "engine/core/object.hpp"

namespace engine {

int text_pixel_step(float pixels) {
    if (pixels <= 8) return 8;
    // Steps of about 12%: invisible after scaling, few enough to cache.
    float step = std::round(std::log(pixels / 8) / std::log(1.12f));
    return std::min(512, static_cast<int>(std::round(8 * std::pow(1.12f, step))));
}

void world_text::build(painter& p, const affine& view) {
    if (text.empty() || !p.textures() || size <= 0) return;
    affine m = view * owner().draw_matrix();
    p.set_transform(m);
    float wanted = size * p.pixel_scale();
    if (wanted < 1) return;
    int px = text_pixel_step(wanted);
    const text_layout* t = p.textures()->text({text, px, bold, 0, align});
    if (!t) return;
    // The font was set at px pixels to the em; map those to `size` world units.
    float units_per_pixel = size / static_cast<float>(px);
    float w = static_cast<float>(t->width) * units_per_pixel;
    float h = static_cast<float>(t->height) * units_per_pixel;
    float left = align == text_align::left ? 0 : (align == text_align::center ? -w / 2 : -w);
    p.text(*t, {left, h / 2}, units_per_pixel, color);
}

}  // namespace engine
