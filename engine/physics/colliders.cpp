/*
 * Hands each collider's stored dimensions to a shape_builder, shifted by offset(). The setters
 * store the new value before they call shape_changed(), so a build that follows reads the new one.
 * build() is const and leaves the fields as they were set.
 */
#include "engine/physics/colliders.hpp"

#include <algorithm>

#include "engine/core/registry.hpp"
#include "engine/physics/shape_builder.hpp"

namespace engine {

void box_collider::set_size(vec2 s) {
    size_ = s;
    shape_changed();
}

void box_collider::build(physics_detail::shape_builder& out) const { out.box(offset(), size_); }

void box_collider::register_kind() {
    auto b = component_registry::get().add<box_collider>("box_collider");
    register_base<box_collider>(b);
    b.field("size", &box_collider::size_);
}

void circle_collider::set_radius(float r) {
    radius_ = r;
    shape_changed();
}

void circle_collider::build(physics_detail::shape_builder& out) const {
    out.circle(offset(), radius_);
}

void circle_collider::register_kind() {
    auto b = component_registry::get().add<circle_collider>("circle_collider");
    register_base<circle_collider>(b);
    b.field("radius", &circle_collider::radius_);
}

void polygon_collider::set_points(std::vector<vec2> points) {
    points_ = std::move(points);
    shape_changed();
}

void polygon_collider::build(physics_detail::shape_builder& out) const {
    // Works on a copy: adding the offset to points_ itself would shift the outline further with
    // each build.
    std::vector<vec2> moved(points_);
    for (vec2& p : moved) p += offset();
    out.polygon(moved);
}

void polygon_collider::register_kind() {
    auto b = component_registry::get().add<polygon_collider>("polygon_collider");
    register_base<polygon_collider>(b);
    b.field("points", &polygon_collider::points_);
}

void capsule_collider::set_size(vec2 s) {
    size_ = s;
    shape_changed();
}

void capsule_collider::set_direction(capsule_direction d) {
    direction_ = d;
    shape_changed();
}

// Makes the capsule from two end centres and a radius. The default 0.5 by 1, vertical, gives
// radius 0.25 and half 0.25, so the centres lie 0.25 either side of offset() and the whole is 1
// long.
void capsule_collider::build(physics_detail::shape_builder& out) const {
    vec2 s{std::fabs(size_.x), std::fabs(size_.y)};
    bool vertical = direction_ == capsule_direction::vertical;
    float across = vertical ? s.x : s.y, along = vertical ? s.y : s.x;
    float radius = across * 0.5f;
    // A vertical 2 by 1 has radius 1, and 0.5 - 1 is negative; clamped to 0, both centres coincide
    // and a circle of radius 1 remains.
    float half = std::max(0.0f, along * 0.5f - radius);
    vec2 axis = vertical ? vec2{0, half} : vec2{half, 0};
    out.capsule(offset() - axis, offset() + axis, radius);
}

void capsule_collider::register_kind() {
    auto b = component_registry::get().add<capsule_collider>("capsule_collider");
    register_base<capsule_collider>(b);
    b.field("size", &capsule_collider::size_)
        .field("direction", &capsule_collider::direction_, {"vertical", "horizontal"});
}

}  // namespace engine
