#pragma once
// A line through a list of points, of one width and colour. Points are in the object's local
// space (following its drawn pose) unless world_space is set.

#include <vector>

#include "engine/anim/alpha_target.hpp"
#include "engine/render/drawable.hpp"

namespace engine {

class line : public drawable, public alpha_target {
public:
    std::vector<vec2> points;
    float width = 0.1f;
    engine::color color = engine::color::white();
    bool world_space = false;
    bool loop = false;  // joins the last point back to the first

    void set_points(std::vector<vec2> p) { points = std::move(p); }
    void set_point(int index, vec2 p);
    int point_count() const { return static_cast<int>(points.size()); }

    // Clips fade the colour through this.
    void set_alpha(float a) override { color.a = a; }
    float alpha() const override { return color.a; }

    void build(painter& p, const affine& view) override;
};

}  // namespace engine
