/*
 * Draws a text component inside its frame. The font size is turned into a pixel size, the
 * painter's textures supply a layout for it, and the result is scaled back to canvas units and
 * aligned in the rect.
 */
#include "engine/ui/ui_text.hpp"

#include <algorithm>
#include <cctype>

#include "engine/render/world_text.hpp"

namespace engine {

void ui_text::build_ui(painter& p, const ui_frame& f) {
    if (text.empty() || !p.textures() || font_size <= 0) return;
    float units = font_size * std::fabs(f.scale.y);  // canvas units of font size
    float wanted = units * p.pixel_scale();
    if (wanted < 1) return;
    int px = text_pixel_step(wanted);
    // Undoes the pixel step: 30 units drawn at 48 pixels give 0.625 units per pixel, so a layout
    // 160 pixels wide covers 100 units.
    float per_pixel = units / static_cast<float>(px);  // canvas units per texture pixel
    int wrap_px = wrap ? static_cast<int>(f.area.size.x / per_pixel) : 0;
    // The capitals copy is rebuilt only when text has changed.
    if (capitals && drawn_from_ != text) {
        drawn_from_ = text;
        drawn_ = text;
        std::transform(drawn_.begin(), drawn_.end(), drawn_.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    }
    const text_layout* t =
        p.textures()->text({capitals ? drawn_ : text, px, bold, std::max(0, wrap_px), align});
    if (!t) return;
    float w = static_cast<float>(t->width) * per_pixel;
    float h = static_cast<float>(t->height) * per_pixel;
    const rect& r = f.area;
    float x = align == text_align::left     ? r.min.x
              : align == text_align::center ? r.centre().x - w / 2
                                            : r.max().x - w;
    float y = valign == vertical_align::bottom   ? r.min.y
              : valign == vertical_align::middle ? r.centre().y - h / 2
                                                 : r.max().y - h;
    // y is the bottom edge, so y + h passes the top-left corner.
    p.text(*t, {x, y + h}, per_pixel, color);
}

}  // namespace engine
