#pragma once
// Internal to the physics module: what the world's books of bodies out of Box2D's pair search
// (physics_detail::pair_search_books, world_state.hpp) keep on each body. No Box2D here, so
// that rigidbody.hpp can hold it. The world writes these, in its step and in the calls that
// bring a body back; the body itself only clears them when it leaves the world, notes what
// game code asks (parks_when_asleep, a force's pull) and reads them to know when it must be
// brought back (a push, a query, a change of its shapes).

#include <cstdint>

#include "engine/core/math.hpp"

namespace engine::physics_detail {

struct body_marks {
    // --- Parking: a sleeping group of the dead disabled in Box2D ----------------------------
    // Set by game code (rigidbody::set_parks_when_asleep). Only such bodies park, lose their
    // shapes in the air or have their fall held to the dead's top speed.
    bool parks_when_asleep = false;
    // Disabled in Box2D by the world (not by game code): no shapes in the broad phase, no
    // contacts. Only with parks_when_asleep; a group joined to each other parks and comes
    // back whole. Its touching contacts are in the books' parked_contacts meanwhile.
    bool parked = false;
    // Seconds the body has moved slower than Box2D's sleep speeds; the world sends a group to
    // sleep once all its moving bodies have reached half a second. 0 when it comes back.
    float still_for = 0;

    // --- Shapes away: fixtures destroyed, kept by each collider ------------------------------
    // The body's colliders hold their shapes (collider::kept_) instead of Box2D fixtures.
    // Never with parked. Either a falling group of the dead (away_unreached false: counted in
    // the books' shed_count) or a watched body that is not dynamic (away_unreached true:
    // counted in unreached_count).
    bool shed = false;
    bool away_unreached = false;  // only with shed
    // While shed: the box around the shapes in the body's frame; for the falling dead also
    // the farthest corner from the centre of mass (how far a turn can swing a shape).
    vec2 shed_low, shed_high;
    float shed_radius = 0;
    // The books' group pass that looked at the body last: each group is looked at once a pass.
    std::uint32_t pass_stamp = 0;
    // Steps before a group that could not put its shapes away is looked at again.
    std::uint8_t shed_wait = 0;

    // --- The watch: bodies that are not dynamic, in the world's own tree ---------------------
    // Its proxy in the books' watch tree, or -1 when it is not watched (a dynamic body, a
    // body out of the world, the watch switched off).
    int watch_proxy = -1;
    // The box its shapes sweep in the coming step (in the world), and its colliders' layers
    // (one bit each; solid ones alone too), as the proxy was placed this step.
    vec2 watch_low, watch_high;
    std::uint32_t watch_layers = 0, watch_solid_layers = 0;
    bool watch_sensor = false;  // it has a sensor
    // The last step a sensor pair of the watch touched it: a dead body lying in a living
    // part's trigger does not park, as it would not with Box2D's own contact.
    std::uint32_t watch_touched_at = 0;
    // The last step a solid dynamic body that meets it came within reach; a watched body
    // puts its shapes away only after five steps unreached and with no contact.
    std::uint32_t reached_at = 0;

    // --- Force fields -----------------------------------------------------------------------
    // The field pass that pushed it last (a body is pushed once a pass).
    std::uint32_t effect_stamp = 0;
    // The pull of fields and of game code's forces on it (m/s^2) in the step field_pull_step:
    // how far a moving body can get counts it.
    float field_pull = 0;
    std::uint32_t field_pull_step = 0;
};

}  // namespace engine::physics_detail
