/*
 * Tells the engine how to build units from asset data: component types are given a name and the
 * fields that can be loaded into them, through typed builders taken from the component registry.
 * Helpers that accept a builder fill in the field lists that several types share, and a type's own
 * fields chain on behind them. The same call then extends the sorting layer table and hooks a
 * check onto the "units/" assets, which looks up the bounds header of the units in a prefab in the
 * table kept by info.
 */
#include "units/units_register.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "contracts/info.hpp"
#include "engine/assets/assets.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/registry.hpp"
#include "engine/log/log.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/sorting_layers.hpp"
#include "engine/render/sprite.hpp"
#include "units/castle.hpp"
#include "units/fading.hpp"
#include "units/hit_sound.hpp"
#include "units/man.hpp"
#include "units/spell_agent.hpp"
#include "units/tower_defenses.hpp"
#include "units/unit_fields.hpp"

namespace game {

namespace {

// Adds the four settings fireTurret inherits from towerDefenses. The member pointers have the type
// float towerDefenses::*, which does not match a builder of a derived type, so they are cast to
// members of T. T must therefore be towerDefenses or derive from it.
template <class T>
engine::type_builder<T>& tower_fields(engine::type_builder<T>& b) {
    return b.field("range", static_cast<float T::*>(&towerDefenses::range))
        .field("reload", static_cast<float T::*>(&towerDefenses::reload))
        .field("attackOffset", static_cast<float T::*>(&towerDefenses::attackOffset))
        .field("projectile", static_cast<engine::prefab_ref T::*>(&towerDefenses::projectile));
}

// The draw bands the units need beside the engine's own: fallen wreckage and the castle
// behind everything that moves, a dead stickman's arms behind its body, stuck arrow heads
// under the units, so a head hides inside what it struck. Names already in the table stay where
// they are.
void add_sorting_layers() {
    // The edits go into a copy, and the table is written back below only if the copy differs. A
    // second run finds the names present and changes nothing.
    std::vector<std::string> names = engine::sorting_layers::names();
    auto has = [&](const std::string& n) {
        return std::find(names.begin(), names.end(), n) != names.end();
    };
    // An unknown anchor puts the name at the end of the list, so the band exists even in a table
    // without that anchor.
    auto insert_at = [&](const std::string& n, const std::string& anchor, bool after) {
        if (has(n)) return;
        auto it = std::find(names.begin(), names.end(), anchor);
        if (it == names.end())
            names.push_back(n);
        else
            names.insert(after ? it + 1 : it, n);
    };
    // The order of these calls matters, since later ones anchor on or land beside earlier ones.
    // Starting from default, units the result is enviro, castle, default, body, arrow_head, units:
    // enviro needs castle in place, and arrow_head slips in between body and units.
    insert_at("castle", "default", false);
    insert_at("enviro", "castle", false);
    insert_at("body", "units", false);
    insert_at("arrow_head", "units", false);
    if (names != engine::sorting_layers::names()) engine::sorting_layers::set_names(names);
}

// A unit whose bounds header names no box would be measured as a point.
void check_unit(std::string_view path) {
    auto p = engine::assets::load_prefab(path);
    if (!p) return;
    const auto& table = info::i().bounds_by_header;
    for (const unit* u : p->root().get_components_in_children<unit>(true)) {
        bool found = std::any_of(table.begin(), table.end(),
                                 [&](const bounds_mini& e) { return e.name == u->bounds_header; });
        // A mismatch is logged and the loop goes on, so one check lists the faulty units of a
        // prefab together. Names must match exactly.
        if (!found)
            engine::log::error("assets/" + std::string(path) + ".json: " + u->owner().path() +
                               ": bounds_header \"" + u->bounds_header +
                               "\" names no entry of bounds_by_header in info");
    }
}

}  // namespace

void register_units_components() {
    // Unit assets are made of bodies and colliders on the team layers.
    engine::register_physics_components();
    auto& r = engine::component_registry::get();

    auto u = r.add<unit>("unit");
    unit_fields(u);
    auto uwp = r.add<unit_with_props>("unit_with_props");
    props_fields(uwp);
    auto m = r.add<man>("man");
    man_fields(m);
    r.add<player_man_fixer>("player_man_fixer");
    r.add<spell_agent>("spell_agent");
    r.add<hit_sound>("hit_sound").field("sound", &hit_sound::sound);

    // Uses the same helper as unit, so a field added to unit_fields reaches both kinds.
    auto c = r.add<castle>("castle");
    unit_fields(c)
        .field("player_spawn", &castle::player_spawn)
        .field("kill_shock", &castle::kill_shock);
    r.add<meta_castle_brick>("meta_castle_brick").field("m_drop_on", &meta_castle_brick::m_drop_on);

    r.add<fading>("fading")
        .field("m_autoActive", &fading::m_autoActive)
        .field("m_time_offest", &fading::m_time_offest)
        .field("m_time", &fading::m_time)
        .field("m_destroy_afterOffest", &fading::m_destroy_afterOffest)
        .field("m_destroy_afterFinish", &fading::m_destroy_afterFinish)
        .field("renderers", &fading::renderers);

    r.add<custom_damage_factor>("custom_damage_factor")
        .field("factor", &custom_damage_factor::factor);
    r.add<destroy_projectile_when_collide>("destroy_projectile_when_collide")
        .field("destroy_arrows", &destroy_projectile_when_collide::destroy_arrows);

    auto t = r.add<towerDefenses>("towerDefenses");
    tower_fields(t);
    auto f = r.add<fireTurret>("fireTurret");
    tower_fields(f)
        .field("zone", &fireTurret::zone)
        .field("damage", &fireTurret::damage)
        .field("maxTargets", &fireTurret::maxTargets);
    r.add<turretProjectile>("turretProjectile");
    r.add<turretBolt>("turretBolt")
        .field("speed", &turretBolt::speed)
        .field("damage", &turretBolt::damage)
        .field("life", &turretBolt::life);

    add_sorting_layers();
    engine::assets::add_checker("units/", check_unit);
}

}  // namespace game
