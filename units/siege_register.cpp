/*
 * Registers the siege components under the names assets use, with the fields an asset may set.
 * Fields shared with other units come from props_fields and unit_fields, and read_curve,
 * read_mixer and read_clip_headers parse those that are more than a plain value. What a component
 * finds for itself at start, such as a ram's parts, is not a field.
 */
#include "units/siege_register.hpp"

#include <nlohmann/json.hpp>

#include "engine/assets/json_read.hpp"
#include "engine/core/registry.hpp"
#include "engine/physics/physics.hpp"
#include "units/catapult.hpp"
#include "units/clip_player.hpp"
#include "units/effect_mixer.hpp"
#include "units/new_bomb.hpp"
#include "units/ram.hpp"
#include "units/shield.hpp"
#include "units/trigger.hpp"
#include "units/unit_fields.hpp"
#include "units/units_register.hpp"

namespace game {

namespace {

// A falloff as [[time, value], ...] or [{"time", "value"}, ...].
void read_curve(curve& out, const nlohmann::json& j, engine::load_context& ctx) {
    if (!j.is_array()) {
        ctx.error("a curve is a list of keys");
        return;
    }
    // Keys are gathered aside and moved to out only after all were read, so one bad key leaves the
    // old curve whole.
    curve c;
    for (const auto& k : j) {
        curve::key key;
        // A name missing from an object reads as null, which is not a number, so {"time": 1} alone
        // ends in the error below.
        if (k.is_array() && k.size() == 2 && k[0].is_number() && k[1].is_number()) {
            key.time = k[0].get<float>();
            key.value = k[1].get<float>();
        } else if (k.is_object() && k.value("time", nlohmann::json()).is_number() &&
                   k.value("value", nlohmann::json()).is_number()) {
            key.time = k["time"].get<float>();
            key.value = k["value"].get<float>();
        } else {
            ctx.error("a curve key is [time, value]");
            return;
        }
        c.keys.push_back(key);
    }
    // An empty list is accepted and gives a curve without keys, for which new_bomb::explode uses
    // the configuration's default.
    out = std::move(c);
}

}  // namespace

void register_siege_components() {
    // The physics and common unit components are registered here too, so the caller needs only
    // this one call.
    engine::register_physics_components();
    register_units_components();
    auto& r = engine::component_registry::get();

    auto c = r.add<catapult>("catapult");
    props_fields(c)
        .field("worker", &catapult::worker)
        .field("worker_touch", &catapult::worker_touch)
        .field("come_from_init", &catapult::come_from_init);

    // The list has no name for enemy_name::none, the value with which release_soldiers spawns
    // nobody.
    const std::vector<std::string> kinds{
        "swordm",      "archer",      "spearm",      "fly_bomb",      "fly_spear", "giant_clup",
        "giant_rock",  "catapult",    "ram",         "fly_bomb_blue", "axeman",    "swordm_golden",
        "swordm_long", "swordm_tall", "archer_mini", "pixm"};
    auto m = r.add<ram>("ram");
    props_fields(m).field("spawn_when_dead", &ram::spawn_when_dead, kinds);

    // An asset may leave u out: on_create then takes the ram on the weapon's own object.
    r.add<ram_weabon>("ram_weabon")
        .field<mixer>("attack_mixer", &ram_weabon::attack_mixer, read_mixer)
        .field("u", &ram_weabon::u);

    auto s = r.add<shield>("shield");
    unit_fields(s)
        .field("decSpeed", &shield::decSpeed)
        .field<clip_header_list>("newTable", &shield::newTable, read_clip_headers);
    r.add<shield_equip>("shield_equip");

    // trgger may also stay empty, as on_start then looks for a trigger among the children.
    r.add<new_bomb>("new_bomb")
        .field("trgger", &new_bomb::trgger)
        .field("ally_layer", &new_bomb::ally_layer)
        .field("is_only_explosion", &new_bomb::is_only_explosion)
        .field("explode_on_enable", &new_bomb::explode_on_enable)
        .field("damage", &new_bomb::damage)
        .field("radius", &new_bomb::radius)
        .field<curve>("damage_to_distance", &new_bomb::damage_to_distance, read_curve)
        .field("bomb_explosion", &new_bomb::bomb_explosion);
}

}  // namespace game
