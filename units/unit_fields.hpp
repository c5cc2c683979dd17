/*
 * Three helpers build on each other: man_fields first calls props_fields, which first calls
 * unit_fields. Each adds its fields to the builder it is given and returns it, so a kind can chain
 * its own fields after the shared ones.
 */
#pragma once
// The registered fields every kind derived from unit, unit_with_props and man shares, so a
// derived kind registers them in one call and its assets set them under the same names.

#include <string>
#include <vector>

#include "engine/core/registry.hpp"
#include "engine/render/sprite.hpp"
#include "units/man.hpp"
#include "units/unit.hpp"
#include "units/unit_with_props.hpp"

namespace game {

// T must derive from unit. A pointer such as &unit::max_health belongs to unit, and the cast turns
// it into a member pointer of T, the type being registered. A new field added here reaches the
// kinds registered through the other two helpers as well. The names "ground" and "fly" follow the
// space_layer values 0 and 1.
template <class T>
engine::type_builder<T>& unit_fields(engine::type_builder<T>& b) {
    return b.field("max_health", static_cast<float T::*>(&unit::max_health))
        .field("bounds_header", static_cast<std::string T::*>(&unit::bounds_header))
        .field("space_Layer", static_cast<game::space_layer T::*>(&unit::space_Layer),
               {"ground", "fly"})
        .field("kill_audio", static_cast<std::vector<std::string> T::*>(&unit::kill_audio))
        .field("weabon_created_object",
               static_cast<engine::handle<engine::object> T::*>(&unit::weabon_created_object))
        .field("current_health", static_cast<float T::*>(&unit::current_health));
}

template <class T>
engine::type_builder<T>& props_fields(engine::type_builder<T>& b) {
    // The result can be ignored because the fields are added to b itself.
    unit_fields(b);
    return b.field("speed", static_cast<float T::*>(&unit_with_props::speed))
        .field("damage", static_cast<float T::*>(&unit_with_props::damage))
        .field("range", static_cast<float T::*>(&unit_with_props::range))
        .field("reload", static_cast<float T::*>(&unit_with_props::reload))
        .field("attack_offset", static_cast<float T::*>(&unit_with_props::attack_offset))
        .field("first_attack", static_cast<float T::*>(&unit_with_props::first_attack))
        .field("shoot_force", static_cast<float T::*>(&unit_with_props::shoot_force))
        .field("reload_effacti", static_cast<float T::*>(&unit_with_props::reload_effacti));
}

template <class T>
engine::type_builder<T>& man_fields(engine::type_builder<T>& b) {
    // This brings in the unit fields too, so a caller should not also call unit_fields or
    // props_fields.
    props_fields(b);
    return b
        .field("man_type", static_cast<man_type T::*>(&man::type),
               {"normal", "player", "giant", "fly", "tall", "fat"})
        .field("color", static_cast<engine::color T::*>(&man::color))
        .field("massFactor", static_cast<float T::*>(&man::massFactor))
        .field("spriteRenderers", static_cast<std::vector<engine::handle<engine::sprite>> T::*>(
                                      &man::spriteRenderers));
}

}  // namespace game
