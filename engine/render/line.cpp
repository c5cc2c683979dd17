/*
 * Builds a line's triangles, either from world points directly or through the object's drawn pose.
 */
#include "engine/render/line.hpp"

#include "engine/core/object.hpp"
#include "engine/render/painter.hpp"

namespace engine {

void line::set_point(int index, vec2 p) {
    if (index < 0) return;
    if (static_cast<std::size_t>(index) >= points.size())
        points.resize(static_cast<std::size_t>(index) + 1, p);
    points[static_cast<std::size_t>(index)] = p;
}

void line::build(painter& p, const affine& view) {
    if (world_space) {
        p.set_transform(view);
        p.polyline(points, width, color, loop);
        return;
    }
    // The width stays in world units even under a scaled object.
    affine m = owner().draw_matrix();
    // Under a 2x scale s is 2, so a width of 0.1 is passed as 0.05 and drawn as 0.1; a nearly flat
    // scale skips the division.
    float s = std::sqrt(std::fabs(m.determinant()));
    p.set_transform(view * m);
    p.polyline(points, s > 1e-6f ? width / s : width, color, loop);
}

}  // namespace engine
