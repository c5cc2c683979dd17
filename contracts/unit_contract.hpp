#pragma once
// What the level flow needs of anything that can be hit and killed: its death event, health,
// boxes, how it moves and what the spawner may tune on it. The unit base derives from this;
// the controller, the spawner, the kill marker and the geometry operations see units only
// through it.

#include <optional>

#include "contracts/bounds.hpp"
#include "contracts/config_records.hpp"
#include "contracts/event.hpp"
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace game {

class unit_contract : public engine::behaviour {
public:
    // Raised once, first thing when the unit dies.
    event on_killed;

    virtual bool killed() const = 0;
    // Health as a fraction: 1 full, 0 dead.
    virtual float health() const = 0;
    // World bounds (zero once killed) and the narrower box distances are measured between.
    virtual bounds world_bounds() const = 0;
    virtual bounds distance_bounds() const = 0;
    // 0 walks on the ground, 1 flies.
    virtual int space_layer() const = 0;
    // A unit that always fights hand to hand keeps its authored range.
    virtual bool is_force_mele() const { return false; }
    // The attack range of a unit with fighting numbers; nullptr for a unit without.
    virtual float* attack_range() { return nullptr; }
    // The special-variant record given by the spawner before the unit's first fixed step.
    virtual void set_ultra(std::optional<ultraUnitProp> ultra) = 0;
    // The most recent arrow hit on the unit was a head shot.
    virtual bool was_last_head_shot() const = 0;
    // Where the head-shot effect shows; none for a unit without a head.
    virtual std::optional<engine::vec3> head_position() const { return std::nullopt; }
};

}  // namespace game
