/*
 * Runs a falling area of fire in fixed steps. Each step first ends the fire if its time is up,
 * then lets it fall, then gathers the units in reach, and finally scorches them and starts or
 * feeds their burn. A "config" message adds the bow's effect and time to the burn, not to the
 * direct damage.
 */
#include "spells/fire.hpp"

#include <memory>
#include <utility>
#include <vector>

#include "contracts/bow_config.hpp"
#include "contracts/data.hpp"
#include "contracts/info.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scene.hpp"
#include "engine/time/clock.hpp"
#include "spells/spell_triggers.hpp"
#include "units/spell_record.hpp"
#include "units/unit.hpp"
#include "weapons/expl.hpp"

namespace game {

void fire::config(const bowConfig& bc) {
    burnDamageFactor += bc.spellEffect;
    burn_time += bc.spellTime;
}

void fire::on_message(std::string_view name, const std::any& arg) {
    if (name != "config") return;
    if (const bowConfig* bc = expl::config_of(arg)) config(*bc);
}

game::bounds fire::world_bounds() const { return info::get_bounds_from_local(owner(), bounds); }

void fire::on_fixed_update() {
    if (timer <= t) {
        engine::destroy(owner());
        return;
    }
    const float dt = static_cast<float>(engine::game_clock::fixed_delta);
    vel += 10 * dt;
    engine::vec3 below = owner().position() + engine::vec3{0, -1, 0};
    // The point one unit below is pulled into the box, which gives the bottom of the flames as
    // long as they reach less than a unit down. The fall stops once that is at the ground.
    if (world_bounds().closest_point(below).y > info::land_y()) {
        engine::vec3 p = owner().position();
        owner().set_position(engine::vec3{p.x, p.y - vel * dt, p.z});
    }
    t += dt;

    const game::bounds box = world_bounds();
    const engine::vec2 centre = box.center.xy();
    // Units are gathered before any is hurt, and held by handle, since damage to one could remove
    // another; the second loop skips those gone or killed.
    std::vector<std::pair<engine::handle<unit>, float>> reached;
    for (auto& h : std::vector(data::units())) {
        auto* x = dynamic_cast<unit*>(h.get());
        float d = 0;
        if (!expl::globalCheckSpell2(owner(), range, x, d, pivot)) continue;
        game::bounds b = x->bounds();
        engine::vec2 q = b.closest_point(engine::vec3{centre.x, centre.y, b.center.z}).xy();
        reached.emplace_back(x, engine::distance(q, centre));
    }
    // With range 1.5 and damage 4, a unit at distance 0.75 takes 2 per second.
    for (auto& [h, distance] : reached) {
        unit* x = h.get();
        if (!x || x->is_killed) continue;
        // Nothing at the heart of the fire, the full scorch at the edge of its reach.
        if (range > 0) spell_record::deal(*x, dt * (distance / range) * damage, "fire");
        if (x->is_killed) continue;
        fireSpell* running = nullptr;
        for (auto& st : x->spellTriggers)
            if (st->name() == "fire" && (running = dynamic_cast<fireSpell*>(st.get()))) break;
        // A burn already running is fed with the step's time, so staying in the fire does not pile
        // up a new spell each step.
        if (running) {
            running->inSpell(dt);
            continue;
        }
        auto burn = std::make_shared<fireSpell>();
        burn->effect = burnDamageFactor;
        burn->time = 0.3f;
        burn->heatingFactor = info::i().heatingFactor;
        burn->maxTime = burn_time;
        x->startSpell(std::move(burn));
    }
}

}  // namespace game
