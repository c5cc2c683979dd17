/*
 * Tells the component registry which weapon component kinds exist and which of their members can
 * be set by name. Each kind gets a name and a chain of fields, each pairing a key with a member,
 * and some fields also take a reader function for types such as mixers and falloff curves. Physics
 * kinds are registered before these, and the asset checks after them.
 */
#include "weapons/weapons_register.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/registry.hpp"
#include "engine/physics/physics.hpp"
#include "units/trigger.hpp"
#include "weapons/arrow.hpp"
#include "weapons/bow.hpp"
#include "weapons/effect_life.hpp"
#include "weapons/effect_script.hpp"
#include "weapons/expl.hpp"
#include "weapons/meta_pivot.hpp"
#include "weapons/shot_rehearsal.hpp"
#include "weapons/weapons_asset_checks.hpp"

namespace game {

void register_weapons_components() {
    // Arrows and bows are bodies and colliders; their kinds must be known first.
    engine::register_physics_components();
    auto& r = engine::component_registry::get();
    // The mode names are handed over with the trigger's mode field, so a changed spelling here no
    // longer matches assets that use the old one.
    const std::vector<std::string> modes{"all", "random", "disabled", "first_index",
                                         "second_index"};
    // Field keys are plain strings, separate from the member names. Renaming a member leaves
    // assets readable as long as its key stays, odd spelling included.
    r.add<trigger>("trigger")
        .field("reciever", &trigger::reciever)
        .field("call", &trigger::call)
        .field("call_message", &trigger::call_message)
        .field("mode", &trigger::mode, modes)
        .field("play_audio", &trigger::play_audio)
        .field("max_collisions", &trigger::max_collisions)
        .field<mixer>("effect_mixer", &trigger::effect_mixer, read_mixer)
        .field<mixer>("effect_mixer2", &trigger::effect_mixer2, read_mixer);
    // The whole list of mixers goes through one reader, unlike the trigger's two mixers, which are
    // separate fields read one at a time.
    r.add<effect_script>("effect_script")
        .field<std::vector<mixer>>("mixers", &effect_script::mixers, read_mixers);
    r.add<meta_pivot>("meta_pivot")
        .field("m_localPos", &meta_pivot::m_localPos)
        .field("m_localRot", &meta_pivot::m_localRot);
    // Two keys, "type" and "bow_type", write the same member, so both must stay pointed at it.
    r.add<bow>("bow")
        .field("extra", &bow::extra)
        .field("minusExatra", &bow::minusExatra)
        .field("type", &bow::type)
        // "type" names the component kind in an asset; scenes write the bow's kind as this.
        .field("bow_type", &bow::type)
        .field("enemy_archer_behaviour", &bow::enemy_archer_behaviour);
    r.add<arrow>("arrow")
        .field("strikeMaxCount", &arrow::strikeMaxCount)
        .field("damage", &arrow::damage)
        .field("ability", &arrow::ability);
    r.add<expl>("expl")
        .field("damage", &expl::damage)
        .field("radius", &expl::radius)
        .field<falloff_curve>("damage_to_distance", &expl::damage_to_distance, read_falloff_curve)
        .field("discrete_life_time", &expl::discrete_life_time);
    r.add<effect_life>("effect_life")
        .field("life_time", &effect_life::life_time)
        .field("fade", &effect_life::fade)
        .field("drift", &effect_life::drift)
        .field("ends_with_level", &effect_life::ends_with_level);
    r.add<shot_rehearsal>("shot_rehearsal")
        .field("shots", &shot_rehearsal::shots)
        .field("draw_time", &shot_rehearsal::draw_time);
    // These checks look for arrow, meta_pivot and trigger components, whose kinds are registered
    // above.
    register_weapons_asset_checks();
}

}  // namespace game
