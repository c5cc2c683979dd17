#pragma once
// A filled shape (or an image) covering its rect. fill_amount cuts it from one side, for
// bars; a button tints it while pressed or disabled.

#include <string>

#include "engine/anim/alpha_target.hpp"
#include "engine/ui/ui_element.hpp"

namespace engine {

enum class ui_shape : int { rectangle, rounded_rectangle, ellipse, capsule };
enum class fill_origin : int { left, right };

class ui_image : public ui_element, public alpha_target {
public:
    ui_shape shape = ui_shape::rectangle;
    engine::color color = engine::color::white();
    float corner_radius = 12;  // canvas units
    float fill_amount = 1;     // 0..1 of the width, from fill_from
    fill_origin fill_from = fill_origin::left;
    std::string image;            // a PNG under the asset root, stretched over the rect
    bool blocks_touches = false;  // keeps touches that land on it from the game

    // Set by the button that drives this image; multiplies the colour.
    engine::color tint = engine::color::white();

    // Clips fade the colour through this.
    void set_alpha(float a) override { color.a = a; }
    float alpha() const override { return color.a; }

    void build_ui(painter& p, const ui_frame& f) override;
    bool blocks_touch() const override { return blocks_touches; }
};

}  // namespace engine
