/*
 * Moves and times three force spells in fixed steps and deals their damage by distance. Wind
 * sweeps a growing box and wounds a unit once, while the tornado and the black hole wound by the
 * second for as long as a unit is in range. A "config" message enlarges wind and black hole, and
 * on_start then scales their visuals to match, so the message has to come first.
 */
#include "spells/force.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "contracts/bow_config.hpp"
#include "contracts/camera_shocker.hpp"
#include "contracts/data.hpp"
#include "contracts/info.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/point_effector.hpp"
#include "engine/time/clock.hpp"
#include "units/spell_record.hpp"
#include "units/unit.hpp"
#include "weapons/expl.hpp"

namespace game {

namespace {

float fixed_dt() { return static_cast<float>(engine::game_clock::fixed_delta); }

// Moves by at most `most` and lands exactly on the target: from 1 towards 4 with 0.02 gives 1.02,
// and from 3.99 it gives 4.
float move_towards(float v, float to, float most) {
    return std::abs(to - v) <= most ? to : v + (to > v ? most : -most);
}

// Uses the box's own depth for the point, so only x and y decide what is nearest.
engine::vec2 nearest_2d(const game::bounds& b, engine::vec2 p) {
    return b.closest_point(engine::vec3{p.x, p.y, b.center.z}).xy();
}

// The visual grows with the reach a configuration added.
void grow(engine::object& o, engine::vec3 scale, float reach, float original_reach) {
    // A reach grown from 2 to 3 scales the visual by 1.5. An original reach of 0 has no ratio and
    // would divide by zero.
    if (original_reach == 0) return;
    o.set_local_scale(scale * ((reach - original_reach) / original_reach + 1));
}

}  // namespace

void wind::config(const bowConfig& bc) {
    wasConfiged = true;
    // The reach and scale are saved before the bonus is added, because grow() needs the ratio of
    // new to old.
    o_range = range;
    o_localScale = owner().local_scale();
    damage += bc.spellEffect;
    range += bc.spellTime;
}

void wind::on_message(std::string_view name, const std::any& arg) {
    if (name != "config") return;
    if (const bowConfig* bc = expl::config_of(arg)) config(*bc);
}

void wind::on_start() {
    startPosition = owner().position().xy();
    if (wasConfiged) grow(owner(), o_localScale, range, o_range);
}

// The box spans from the start to the head, widened by the range. Start (0, 0), head (4, 0) and
// range 1 give centre (2, 0) and half size (3, 1). The corners are sorted because a head far below
// or left of the start would otherwise give a negative size.
game::bounds wind::gust() const {
    engine::vec2 head = damagor ? damagor->position().xy() : owner().position().xy();
    engine::vec2 lo = startPosition - engine::vec2{range, range};
    engine::vec2 hi = head + engine::vec2{range, range};
    engine::vec2 a{std::min(lo.x, hi.x), std::min(lo.y, hi.y)};
    engine::vec2 b{std::max(lo.x, hi.x), std::max(lo.y, hi.y)};
    return {{(a.x + b.x) / 2, (a.y + b.y) / 2, 0}, {(b.x - a.x) / 2, (b.y - a.y) / 2, 0}};
}

void wind::on_fixed_update() {
    const float dt = fixed_dt();
    // The gain per step rises with accel itself, up to the limit of 4: at accel 1 and a step of
    // 0.02 it is 0.04.
    accel = move_towards(accel, 4, dt + std::sqrt(accel) * dt);
    const float s = upSpeed * dt * accel;
    if (engine::object* head = damagor.get()) {
        engine::vec2 up = head->up();
        engine::vec3 p = head->position();
        head->set_position(engine::vec3{p.x + up.x * s, p.y + up.y * s, p.z});
    }
    // The start climbs a quarter of the distance the head travels, so the tail of the box rises
    // after it.
    startPosition = startPosition + engine::vec2{0, s / 4};
    lifeTime -= dt;

    const game::bounds box = gust();
    const engine::vec2 head = damagor ? damagor->position().xy() : owner().position().xy();
    std::vector<unit*> struck;
    for (auto& h : data::units()) {
        auto* x = dynamic_cast<unit*>(h.get());
        if (!x || x->destroyed() || x->is_killed || x->owner().layer() == owner().layer()) continue;
        // Units already struck are remembered for the whole life of the wind, which is what limits
        // each to one wound.
        if (std::find(hits.begin(), hits.end(), engine::handle<unit>(x)) != hits.end()) continue;
        game::bounds b = x->bounds();
        engine::vec2 a = nearest_2d(b, head);
        engine::vec2 g = nearest_2d(box, b.center.xy());
        float d = box.contains(engine::vec3{a.x, a.y, box.center.z}) ? 0 : engine::distance(a, g);
        if (d > range) continue;
        hits.emplace_back(x);
        struck.push_back(x);
    }
    // Damage waits until the walk is over, because the loop above runs on the shared list itself
    // and not on a copy.
    for (unit* x : struck) spell_record::deal(*x, damage, "wind");

    if (lifeTime <= 0) {
        // The head's first child is detached before the owner is destroyed, so that it is not
        // destroyed along with it.
        if (engine::object* head_obj = damagor.get())
            if (engine::object* trail = head_obj->child(0)) trail->set_parent(nullptr, true);
        engine::destroy(owner());
    }
}

void tornado::on_start() {
    if (engine::object* d = owner().find_child("damagor"))
        damagor = engine::handle<engine::object>(d);
}

void tornado::on_fixed_update() { step(); }

void tornado::step() {
    const float dt = fixed_dt();
    const engine::vec3 at = owner().position();
    const int layer = owner().layer();
    for (auto& h : std::vector(data::units())) {
        auto* x = dynamic_cast<unit*>(h.get());
        if (!x || x->destroyed() || x->is_killed) continue;
        int xl = x->owner().layer();
        // Spares its own layer and the one four below: a tornado on layer 12 passes over units on
        // 12 and 8.
        if (xl + 4 == layer || xl == layer) continue;
        game::bounds b = x->bounds();
        engine::vec3 gap = b.closest_point(at) - at;
        float d = b.contains(at) ? 0 : std::sqrt(gap.x * gap.x + gap.y * gap.y + gap.z * gap.z);
        // Full damage at the centre, half at half the range, none at the edge.
        if (d <= range && range > 0)
            spell_record::deal(*x, (1 - d / range) * damage * dt, "tornado");
    }
}

void tornado::finishAndDestroy() { engine::destroy(owner()); }

void blackHole::config(const bowConfig& bc) {
    o_wasConfiged = true;
    o_range = range;
    o_localScale = owner().local_scale();
    damage += bc.spellEffect;
    range += bc.spellTime;
}

void blackHole::on_message(std::string_view name, const std::any& arg) {
    if (name != "config") return;
    if (const bowConfig* bc = expl::config_of(arg)) config(*bc);
}

void blackHole::on_start() {
    if (auto* field = owner().get_component_in_children<engine::point_effector>(true)) {
        pe = engine::handle<engine::point_effector>(field);
        // The authored strength is kept so that the final burst is computed from it each time and
        // repeated steps do not multiply it again. Without a field the damage still works.
        startPEForce = field->strength();
    }
    if (o_wasConfiged) grow(owner(), o_localScale, range, o_range);
}

void blackHole::on_fixed_update() {
    step();
    const float dt = fixed_dt();
    CameraShocker::velocity() =
        CameraShocker::velocity() + engine::vec2{shockFactor * dt, shockFactor * dt};
}

void blackHole::step() {
    const float dt = fixed_dt();
    // Distances are noted before any damage, so a unit that dies cannot disturb the walk over the
    // shared list.
    std::vector<std::pair<unit*, float>> noted;
    for (auto& h : data::units()) {
        auto* x = dynamic_cast<unit*>(h.get());
        float d = 0;
        if (expl::globalCheckSpell2(owner(), range, x, d, {0, 0})) noted.emplace_back(x, d);
    }
    for (auto& [x, d] : noted)
        if (d <= range && range > 0)
            spell_record::deal(*x, damage * damage_to_distance.evaluate(d / range) * dt,
                               "blackHole");
    // The last two steps turn the pull into the final burst. The age is a sum of steps, so
    // it is compared with half a step to spare.
    const float spare = dt / 2;
    // With time 1 and steps of 0.02, the burst strength is set from timer 0.96 on, and the object
    // is destroyed in the step that finds timer at 1.
    if (timer + spare >= time - 2 * dt)
        if (engine::point_effector* field = pe.get())
            field->set_strength(startPEForce * info::i().inverseBlackForceFactor);
    if (time <= timer + spare) finishAndDestroy();
    timer += dt;
}

void blackHole::finishAndDestroy() { engine::destroy(owner()); }

}  // namespace game
