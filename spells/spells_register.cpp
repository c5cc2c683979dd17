/*
 * Adds the spells' component kinds to the shared registry, tying each field name to the class
 * member that loaded data fills. Only settings are listed; what a spell works out while it runs
 * stays at the defaults of its class until then.
 */
#include "spells/spells_register.hpp"

#include <nlohmann/json.hpp>

#include "contracts/record_read.hpp"
#include "engine/core/registry.hpp"
#include "spells/burst.hpp"
#include "spells/fire.hpp"
#include "spells/force.hpp"
#include "spells/lightning.hpp"

namespace game {

namespace {

// A box is a record of its own inside the component's data, so the bounds field is handed this
// reader.
void read_box(game::bounds& out, const nlohmann::json& j, engine::load_context& ctx) {
    record_members m(j, ctx);
    m("center", out.center)("extents", out.extents);
}

}  // namespace

void register_spells_components() {
    auto& r = engine::component_registry::get();
    // The state of the fall, t and vel, is left out, while timer is listed because it holds the
    // lifetime.
    r.add<fire>("fire")
        .field<game::bounds>("bounds", &fire::bounds, read_box)
        .field("range", &fire::range)
        .field("pivot", &fire::pivot)
        .field("damage", &fire::damage)
        .field("burn_time", &fire::burn_time)
        .field("burnDamageFactor", &fire::burnDamageFactor)
        .field("subRange", &fire::subRange)
        .field("timer", &fire::timer)
        .field("heatingFactor", &fire::heatingFactor);
    r.add<freeze>("freeze")
        .field("radius", &freeze::radius)
        .field("effect_time", &freeze::effect_time)
        .field("damage", &freeze::damage);
    r.add<poison>("poison")
        .field("time", &poison::time)
        .field("damageFactor", &poison::damageFactor)
        .field("radius", &poison::radius);
    r.add<light2>("light2")
        .field("targetsCount", &light2::targetsCount)
        .field("damage", &light2::damage)
        .field("rangeToSpread", &light2::rangeToSpread)
        .field("stunTime", &light2::stunTime)
        .field("holdOn", &light2::holdOn);
    r.add<light>("light")
        .field("targetsCount", &light::targetsCount)
        .field("damage", &light::damage)
        .field("rangeToSpread", &light::rangeToSpread)
        .field("stunTime", &light::stunTime)
        .field("holdOn", &light::holdOn);
    // The head comes from the data here; accel, hits and startPosition build up while the gust
    // runs.
    r.add<wind>("wind")
        .field("damagor", &wind::damagor)
        .field("damage", &wind::damage)
        .field("range", &wind::range)
        .field("upSpeed", &wind::upSpeed)
        .field("lifeTime", &wind::lifeTime);
    // The tornado's damagor is not listed, since on_start finds it by the child's name.
    r.add<tornado>("tornado").field("damage", &tornado::damage).field("range", &tornado::range);
    // The curve brings its own reader. The force field is looked up in on_start, and the age in
    // timer counts from 0.
    r.add<blackHole>("blackHole")
        .field("damage", &blackHole::damage)
        .field("range", &blackHole::range)
        .field("time", &blackHole::time)
        .field<falloff_curve>("damage_to_distance", &blackHole::damage_to_distance,
                              read_falloff_curve)
        .field("shockFactor", &blackHole::shockFactor);
}

}  // namespace game
