#pragma once
// Text placed in the world: `size` is the font size in world units (a line is a little
// taller); the text is anchored at its object by `align` (left, center or right) and centred
// vertically. It turns and mirrors with its object.

#include <string>

#include "engine/anim/alpha_target.hpp"
#include "engine/render/drawable.hpp"
#include "engine/render/painter.hpp"

namespace engine {

class world_text : public drawable, public alpha_target {
public:
    std::string text;
    float size = 0.5f;
    engine::color color = engine::color::white();
    text_align align = text_align::center;
    bool bold = false;

    // Clips fade the colour through this.
    void set_alpha(float a) override { color.a = a; }
    float alpha() const override { return color.a; }

    void build(painter& p, const affine& view) override;
};

// Text pixel sizes are rounded to a few steps so a growing or zooming text does not render
// a new texture every frame; the quad is scaled to the size asked for.
int text_pixel_step(float pixels);

}  // namespace engine
