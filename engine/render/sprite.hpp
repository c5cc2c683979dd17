#pragma once
// A sprite: one vector shape (or an image) on its object, drawn with the object's drawn pose,
// so a negative scale mirrors it. The shape spans `size` around `offset` in local units.

#include <string>
#include <vector>

#include "engine/anim/alpha_target.hpp"
#include "engine/render/drawable.hpp"

namespace engine {

enum class sprite_shape : int { rectangle, rounded_rectangle, circle, capsule, polygon, image };

class sprite : public drawable, public alpha_target {
public:
    sprite_shape shape = sprite_shape::rectangle;
    vec2 size{1, 1};
    vec2 offset;
    engine::color color = engine::color::white();  // the image's tint for images
    float corner_radius = 0.1f;                    // rounded rectangles
    std::vector<vec2> points;                      // polygons, local units before offset
    std::string image;                             // a PNG under the asset root

    // Clips fade the colour through this.
    void set_alpha(float a) override { color.a = a; }
    float alpha() const override { return color.a; }

    void build(painter& p, const affine& view) override;
};

}  // namespace engine
