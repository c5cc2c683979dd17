#pragma once
// Internal to the physics module: how a body sees its object's placement. A body frame is a
// position and the direction of the object's world x axis; whatever scale and mirroring the
// object has stays in its shapes.

#include <cmath>

#include "engine/core/object.hpp"

namespace engine::physics_detail {

struct body_pose {
    vec2 position;
    float angle = 0;  // degrees
};

inline body_pose pose_from(const affine& m) {
    return {{m.tx, m.ty}, std::atan2(m.b, m.a) * rad_to_deg};
}
inline affine frame_of(body_pose p) { return affine::trs(p.position, p.angle, {1, 1}); }

// The world matrix of one parent, kept while the world walks its bodies: siblings share
// their parent, and bodies are walked parents first.
class parent_cache {
public:
    struct entry {
        affine matrix;
        affine inverse;
        bool mirrored = false;  // the parent's overall x scale is negative
    };

    void clear() { has_ = false; }
    void forget(const object* o) {
        if (key_ == o) has_ = false;
    }
    const entry& get(const object* parent) {
        if (!parent) return root_;
        if (!has_ || key_ != parent) {
            key_ = parent;
            has_ = true;
            e_.matrix = parent->world_matrix();
            e_.inverse = e_.matrix.inverse();
            e_.mirrored = parent->lossy_scale().x < 0;
        }
        return e_;
    }
    affine world_of(const object& o) { return get(o.parent()).matrix * o.local_matrix(); }

private:
    const object* key_ = nullptr;
    bool has_ = false;
    entry e_;
    entry root_;
};

inline float finite_or(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace engine::physics_detail
