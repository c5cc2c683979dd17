#pragma once
// A point force field: every fixed step, each dynamic body with a solid collider inside one
// of the trigger colliders on this object is pushed away from the object's position
// (pulled in for a negative strength). Bodies are pushed once per step however many of
// their colliders are inside.

#include <cstdint>

#include "engine/core/component.hpp"

namespace engine {

class physics_world;
namespace physics_detail {
struct world_state;
}

// Written in assets as "constant", "inverse_linear", "inverse_squared".
enum class falloff : int { constant, inverse_linear, inverse_squared };

class point_effector : public component {
public:
    ~point_effector() override;

    // Force in newtons at distance 1 (or everywhere, for constant falloff).
    float strength() const { return strength_; }
    void set_strength(float s) { strength_ = s; }
    falloff falloff_mode() const { return falloff_; }
    void set_falloff(falloff f) { falloff_ = f; }
    // Distances are multiplied by this before the falloff.
    float distance_scale() const { return distance_scale_; }
    void set_distance_scale(float s) { distance_scale_ = s; }
    // Layers of the colliders it acts on, one bit per layer.
    std::uint32_t layer_mask() const { return static_cast<std::uint32_t>(layer_mask_); }
    void set_layer_mask(std::uint32_t m) { layer_mask_ = static_cast<int>(m); }

    void on_enable() override;
    void on_disable() override;

    static void register_kind();

private:
    friend struct physics_detail::world_state;

    float strength_ = 10;
    falloff falloff_ = falloff::constant;
    float distance_scale_ = 1;
    int layer_mask_ = -1;

    physics_world* world_ = nullptr;
    int world_index_ = -1;
    bool warned_ = false;
};

}  // namespace engine
