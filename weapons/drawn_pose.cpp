/*
 * Moves an object to another parent by recording its world matrix first and solving for the local
 * scale, angle and position that reproduce it there.
 */
#include "weapons/drawn_pose.hpp"

#include <cmath>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace game {

void set_parent_keeping_drawn_pose(engine::object& o, engine::object* parent) {
    const engine::affine world = o.world_matrix();
    const float z = o.position().z;
    o.set_parent(parent, false);
    const engine::affine local = parent ? parent->world_matrix().inverse() * world : world;
    // local = rotation x scale; a mirror shows as a negative determinant and goes into x.
    float sy = std::sqrt(local.c * local.c + local.d * local.d);
    float sx = std::sqrt(local.a * local.a + local.b * local.b);
    if (local.determinant() < 0) sx = -sx;
    // The angle comes from the y column, because a mirror is put into x and leaves that column
    // unflipped.
    float degrees = std::atan2(-local.c, local.d) * engine::rad_to_deg;
    o.set_local_scale(engine::vec3{sx, sy, o.local_scale().z});
    o.set_local_rotation(degrees);
    o.set_local_position(engine::vec2{local.tx, local.ty});
    // The matrix is planar, so the world depth saved before the move is put back separately.
    o.set_position(engine::vec3{o.position().x, o.position().y, z});
}

}  // namespace game
