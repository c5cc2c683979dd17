#pragma once
// A vector picture inside its rect: the shapes of an icon asset ("icons/ui/pause"), drawn in
// a square fitted to the rect's middle, tinted by `color`. Pictures that the configuration
// names (the pause and play pictures of "info", an item's icon) are such assets, so changing
// a picture is setting `picture`.
//
// An icon asset is {"shapes": [...]}, coordinates from 0 to 1 across the square, y up:
//   {"kind": "polygon", "points": [[x, y], ...], "color": "#rrggbb"}
//   {"kind": "ellipse", "center": [x, y], "radii": [rx, ry]}
//   {"kind": "rect", "min": [x, y], "max": [x, y], "radius": r}
//   {"kind": "line", "points": [[x, y], ...], "width": w, "closed": false}
// A shape without a colour is white, so the component's colour decides it.

#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/alpha_target.hpp"
#include "engine/core/math.hpp"
#include "engine/ui/ui_element.hpp"

namespace game {

struct icon_shape {
    enum class kind_t : int { polygon, ellipse, rect, line };
    kind_t kind = kind_t::polygon;
    std::vector<engine::vec2> points;  // polygon, line; ellipse: centre, radii; rect: min, max
    float size = 0;                    // rect: corner radius; line: width
    bool closed = false;
    engine::color color = engine::color::white();
};

class ui_icon : public engine::ui_element, public engine::alpha_target {
public:
    std::string picture;
    engine::color color = engine::color::white();

    void set_alpha(float a) override { color.a = a; }
    float alpha() const override { return color.a; }
    void build_ui(engine::painter& p, const engine::ui_frame& f) override;

    // The shapes of an icon asset, read once and kept; empty (with the fault logged once)
    // when the asset is missing or malformed.
    static const std::vector<icon_shape>& shapes_of(std::string_view path);
    // Reads and reports every fault of an icon asset (the asset check).
    static void check(std::string_view path);
    static void forget_cache();
};

}  // namespace game
