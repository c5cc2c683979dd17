/*
 * Deals a blast's damage once, when the object starts, and holds the reach tests that decide which
 * units a spell touches. A "config" message has to arrive before the start: it enlarges damage and
 * radius and keeps the old radius, from which on_start scales the object before it calls explode.
 * That walks a copy of the unit list, and a coroutine then takes the force field away. The reach
 * tests hand back the distance through d, which explode turns into a damage factor.
 */
#include "weapons/expl.hpp"

#include <charconv>
#include <limits>
#include <memory>

#include "contracts/bow_config.hpp"
#include "contracts/data.hpp"
#include "contracts/info.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scene.hpp"
#include "engine/log/log.hpp"
#include "engine/physics/point_effector.hpp"
#include "units/spell_record.hpp"
#include "units/unit.hpp"

namespace game {

namespace {

// Boxes are compared in the plane: a unit's box and a spell's position may sit at different
// depths.
engine::vec2 closest_2d(const bounds& b, engine::vec2 p) {
    engine::vec3 q = b.closest_point(engine::vec3{p.x, p.y, b.center.z});
    return q.xy();
}
// Relies on the closest point of a box to a point inside it being that point itself, so exact
// equality is enough.
bool contains_2d(const bounds& b, engine::vec2 p) { return closest_2d(b, p) == p; }
bool in_view(engine::vec2 p) { return info::world_rect().contains(engine::vec3{p.x, p.y, 0}); }

std::string text(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
const char* text(bool v) { return v ? "True" : "False"; }

}  // namespace

void expl::config(const bowConfig& bc) {
    wasConfiged = true;
    // Radius and scale are saved before the radius grows, since on_start needs the old radius to
    // work out the new size.
    o_range = radius;
    o_localScale = owner().local_scale();
    damage += bc.spellEffect;
    radius += bc.spellTime;
}

const bowConfig* expl::config_of(const std::any& arg) {
    // any_cast matches the stored type exactly, so a non-const bowConfig* falls through to
    // nullptr. The pointer returned for a bowConfig held by value points into arg and must not
    // outlive the message.
    if (const auto* p = std::any_cast<std::shared_ptr<bowConfig>>(&arg)) return p->get();
    if (const auto* v = std::any_cast<bowConfig>(&arg)) return v;
    if (const auto* c = std::any_cast<const bowConfig*>(&arg)) return *c;
    return nullptr;
}

void expl::on_message(std::string_view name, const std::any& arg) {
    if (name != "config") return;
    if (const bowConfig* bc = config_of(arg)) config(*bc);
}

void expl::on_start() {
    if (wasConfiged && o_range != 0) {
        // This equals radius / o_range: a radius of 2 grown by a spellTime of 1 gives (3 - 2) / 2
        // + 1 = 1.5. An o_range of 0 is kept out because it would divide by zero.
        float k = (radius - o_range) / o_range + 1;
        owner().set_local_scale(o_localScale * k);
    }
    explode();
}

void expl::explode() {
    // Units that die of this blast leave the registry while it runs.
    auto snapshot = data::units();
    for (auto& h : snapshot) {
        // A null here is harmless, as globalCheckSpell turns it down before anything reads x.
        auto* x = dynamic_cast<unit*>(h.get());
        float d = 0;
        if (!globalCheckSpell2(owner(), radius, x, d, {0, 0})) continue;
        // With the default curve, damage 8 and radius 2, a unit at distance 1 reads the curve at
        // 0.5 and takes 8 x 0.5 = 4. A radius of 0 counts as the centre instead of dividing by
        // zero.
        float amount = damage * damage_to_distance.evaluate(radius != 0 ? d / radius : 0);
        // A thrown bomb is the enemies' weapon, not a spell.
        if (is_bomb())
            x->take_damage(amount);
        else
            spell_record::deal(*x, amount, "expl");
    }
    if (is_bomb()) return;
    start_routine(remove_field());
    engine::destroy(owner(), discrete_life_time);
}

engine::routine expl::remove_field() {
    // The blast pushes for exactly one physics step.
    co_await engine::next_fixed_step();
    if (auto* field = owner().get_component_in_children<engine::point_effector>()) {
        // An effector on the explosion's own object is removed alone, since destroying that object
        // would cut the effect short of discrete_life_time.
        if (&field->owner() == &owner())
            engine::destroy(*field);
        else
            engine::destroy(field->owner());
    }
}

bool expl::globalCheckSpell(const engine::object& spell, const unit* x) {
    if (!x || x->destroyed() || x->owner().destroyed() || x->is_killed) return false;
    int layer = x->owner().layer();
    // A unit on layer 8 is passed over by a spell on layer 12 here, and by one on layer 8 in the
    // last line.
    if (layer + 4 == spell.layer()) return false;
    if (x->is_bounds_disabled()) return false;
    return layer != spell.layer();
}

bool expl::globalCheckSpell2(const engine::object& transform, float range, const unit* x, float& d,
                             engine::vec2 pivot) {
    // Set before the early returns, so a caller that gets false from them finds the largest float
    // and not a distance that looks near.
    d = std::numeric_limits<float>::max();
    if (!globalCheckSpell(transform, x)) return false;
    engine::vec2 p = transform.position().xy() + pivot;
    bounds b = x->bounds();
    engine::vec2 q = closest_2d(b, p);
    if (!in_view(q)) return false;
    d = contains_2d(b, p) ? 0 : engine::distance(q, p);
    return range >= d;
}

bool expl::globalCheckSpell2(const engine::object& transform, const bounds& spellBounds,
                             float range, const unit* x, float& d) {
    d = std::numeric_limits<float>::max();
    if (!globalCheckSpell(transform, x)) return false;
    bounds b = x->bounds();
    engine::vec2 spell_center = spellBounds.center.xy(), unit_center = b.center.xy();
    engine::vec2 a = closest_2d(b, spell_center);
    if (!in_view(a)) return false;
    engine::vec2 nearest = closest_2d(spellBounds, unit_center);
    // Measured from the spell box's point nearest the unit's centre to the unit box's point
    // nearest the spell's centre.
    d = engine::distance(nearest, a);
    // Overlapping boxes need this check: for a unit box from (0, 0) to (4, 4) and a spell box from
    // (3, 3) to (7, 7) the two points are (3, 3) and (4, 4), 1.41 apart, yet d must be 0.
    if (contains_2d(b, nearest) || contains_2d(spellBounds, a) || contains_2d(b, spell_center) ||
        contains_2d(spellBounds, unit_center))
        d = 0;
    return range >= d;
}

// Accepts a null x, which is logged with an empty name and layer -1. When the team and state
// filter fails, the printed d is the largest float.
void expl::debug(const engine::object& transform, const bounds& spellBounds, float range,
                 const unit* x) {
    float d = 0;
    bool global = globalCheckSpell2(transform, spellBounds, range, x, d);
    bool alive = x && !x->is_killed;
    int layer = x ? x->owner().layer() : -1;
    std::string line =
        "d and range " + text(d) + "  " + text(range) + " ,transform " + transform.name() + " ,x " +
        (x ? x->owner().name() : std::string()) + " ,!x.iskilled " + text(alive) + " , layer4 " +
        text(layer + 4 != transform.layer()) + " , layer " + text(layer != transform.layer()) +
        " ,!bounds_disabled " + text(!(x && x->is_bounds_disabled())) + " ,d<=range " +
        text(range >= d) + " ,global " + text(global);
    engine::log::info(line, &transform);
}

}  // namespace game
