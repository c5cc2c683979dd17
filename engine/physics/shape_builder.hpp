#pragma once
// Internal to the physics module (pulls in Box2D): turns a collider's shapes, given in its
// object's local space, into fixtures on its body. Everything Box2D would refuse (it
// asserts on degenerate polygons) is dropped here instead, and counted.

#include <box2d/box2d.h>

#include <span>
#include <vector>

#include "engine/core/math.hpp"

namespace engine::physics_detail {

struct shape_builder {
    affine to_body;  // collider-local space to the body's frame
    b2Body* body = nullptr;
    b2FixtureDef def;
    std::vector<b2Fixture*>* out = nullptr;
    int dropped = 0;

    void circle(vec2 center, float radius);
    void box(vec2 center, vec2 size);
    void capsule(vec2 a, vec2 b, float radius);
    // Any simple outline in either winding; concave ones are cut into convex pieces.
    void polygon(std::span<const vec2> points);

private:
    // A convex outline already in the body's frame.
    void convex_in_body(std::vector<vec2> points);
    void add(const b2Shape& shape);
};

// Cuts a simple outline (counter-clockwise, no repeated points) into convex pieces of at
// most max_vertices points. False when the outline cannot be cut (it crosses itself).
bool convex_pieces(std::span<const vec2> outline, int max_vertices,
                   std::vector<std::vector<vec2>>& pieces);

}  // namespace engine::physics_detail
