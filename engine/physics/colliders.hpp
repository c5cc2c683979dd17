#pragma once
// The collider kinds: box, circle, polygon and capsule. Sizes are in the collider object's
// local space, so its scale (negative too) shapes them.

#include <vector>

#include "engine/physics/collider.hpp"

namespace engine {

class box_collider : public collider {
public:
    vec2 size() const { return size_; }
    void set_size(vec2 s);
    static void register_kind();

protected:
    void build(physics_detail::shape_builder& out) const override;

private:
    vec2 size_{1, 1};
};

class circle_collider : public collider {
public:
    float radius() const { return radius_; }
    void set_radius(float r);
    static void register_kind();

protected:
    void build(physics_detail::shape_builder& out) const override;

private:
    float radius_ = 0.5f;
};

// Any simple outline, concave too: it is cut into convex pieces as it joins the world.
class polygon_collider : public collider {
public:
    const std::vector<vec2>& points() const { return points_; }
    void set_points(std::vector<vec2> points);
    static void register_kind();

protected:
    void build(physics_detail::shape_builder& out) const override;

private:
    std::vector<vec2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

// Written in assets as "vertical", "horizontal".
enum class capsule_direction : int { vertical, horizontal };

// A box with round ends: size is the whole extent, the ends' radius half the smaller side.
class capsule_collider : public collider {
public:
    vec2 size() const { return size_; }
    void set_size(vec2 s);
    capsule_direction direction() const { return direction_; }
    void set_direction(capsule_direction d);
    static void register_kind();

protected:
    void build(physics_detail::shape_builder& out) const override;

private:
    vec2 size_{0.5f, 1};
    capsule_direction direction_ = capsule_direction::vertical;
};

}  // namespace engine
