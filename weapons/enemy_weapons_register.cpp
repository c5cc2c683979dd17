/*
 * Enters the enemies' weapon components into the engine's component registry, each under a string
 * name with its settable fields bound to members. Physics and the shared weapon components are
 * registered by the same call, so a caller needs only this one function for the whole set.
 */
#include "weapons/enemy_weapons_register.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/particle_system.hpp"
#include "units/catapult.hpp"
#include "units/man.hpp"
#include "units/trigger.hpp"
#include "weapons/arrow.hpp"
#include "weapons/bomb.hpp"
#include "weapons/bomb_reloader.hpp"
#include "weapons/fire_effect_mini.hpp"
#include "weapons/meta_pivot.hpp"
#include "weapons/rock.hpp"
#include "weapons/rock_reloader.hpp"
#include "weapons/spear_reloader.hpp"
#include "weapons/sword.hpp"
#include "weapons/weapons_register.hpp"

namespace game {

void register_enemy_weapons_components() {
    engine::register_physics_components();
    // The spear is an arrow, the bomb an explosion, and every projectile has a trigger.
    register_weapons_components();
    auto& r = engine::component_registry::get();
    // The strings are independent of the C++ names: renaming a member needs only its pointer
    // changed here, while editing a string changes the name the field is registered under.
    r.add<sword>("sword")
        .field("created", &sword::created)
        .field("trigger_collider", &sword::trigger_collider)
        .field("unit", &sword::unit)
        .field("created_rb", &sword::created_rb)
        .field("trigger_sender", &sword::trigger_sender);
    r.add<spear_reloader>("spear_reloader")
        .field("loaded", &spear_reloader::loaded)
        .field("unit", &spear_reloader::unit);
    r.add<rock_reloader>("rock_reloader")
        .field("loaded_rb", &rock_reloader::loaded_rb)
        .field("loaded", &rock_reloader::loaded)
        .field("unit", &rock_reloader::unit);
    // A pointer to an inherited member has the base class's type, so it is cast to a member
    // pointer of rock_reloader_cata, the type being registered.
    r.add<rock_reloader_cata>("rock_reloader_cata")
        .field("loaded_rb", static_cast<engine::handle<engine::rigidbody> rock_reloader_cata::*>(
                                &rock_reloader::loaded_rb))
        .field("loaded",
               static_cast<engine::handle<rock> rock_reloader_cata::*>(&rock_reloader::loaded))
        .field("unit", &rock_reloader_cata::unit);
    r.add<bomb_reloader>("bomb_reloader")
        .field("unit", &bomb_reloader::unit)
        .field("created", &bomb_reloader::created)
        .field("created_rb", &bomb_reloader::created_rb)
        .field("created_pivot", &bomb_reloader::created_pivot)
        .field("loaded", &bomb_reloader::loaded);
    // The landed_ flag is left out because it is run state that the rock sets itself on its first
    // hit.
    r.add<rock>("rock").field("damage", &rock::damage).field("throwed", &rock::throwed);
    // The blast settings are inherited from expl and need the same cast. The curve is a structure,
    // so it also names read_falloff_curve as its reader.
    r.add<bomb>("bomb")
        .field("damage", static_cast<float bomb::*>(&expl::damage))
        .field("radius", static_cast<float bomb::*>(&expl::radius))
        .field<falloff_curve>("damage_to_distance",
                              static_cast<falloff_curve bomb::*>(&expl::damage_to_distance),
                              read_falloff_curve)
        .field("discrete_life_time", static_cast<float bomb::*>(&expl::discrete_life_time))
        .field("explosion", &bomb::explosion);
    // With timer at its default 0 the burn disables itself on its first fixed step, and disabling
    // zeroes the timer, so a restart needs both a positive timer and enabling.
    r.add<fire_effect_mini>("fire_effect_mini")
        .field("damage", &fire_effect_mini::damage)
        .field("u", &fire_effect_mini::u)
        .field("timer", &fire_effect_mini::timer)
        .field("ps", &fire_effect_mini::ps);
}

}  // namespace game
