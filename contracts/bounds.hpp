#pragma once
// An axis-aligned box: centre and half-size. Units measure distances between their boxes, the
// spawner and the castle stand on the edges of the visible world's box.

#include <algorithm>
#include <cmath>

#include "engine/core/math.hpp"

namespace game {

struct bounds {
    engine::vec3 center;
    engine::vec3 extents;  // half the size on each axis

    engine::vec3 size() const { return extents * 2; }
    engine::vec3 min() const { return center - extents; }
    engine::vec3 max() const { return center + extents; }

    // The point of the box nearest to p (p itself when inside).
    engine::vec3 closest_point(engine::vec3 p) const {
        auto near = [](float v, float c, float e) {
            float lo = std::min(c - e, c + e), hi = std::max(c - e, c + e);
            return std::clamp(v, lo, hi);
        };
        return {near(p.x, center.x, extents.x), near(p.y, center.y, extents.y),
                near(p.z, center.z, extents.z)};
    }
    bool contains(engine::vec3 p) const { return closest_point(p) == p; }
    bool operator==(const bounds&) const = default;
};

}  // namespace game
