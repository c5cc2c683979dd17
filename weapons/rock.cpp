/*
 * Handles a thrown rock's first hit: plays the trigger's effects, wounds a living unit, then
 * changes the rock's layer and fades it out.
 */
#include "weapons/rock.hpp"

#include "contracts/extensions.hpp"
#include "contracts/info.hpp"
#include "engine/core/object.hpp"
#include "engine/physics/collider.hpp"
#include "units/enemy_weapon_common.hpp"
#include "units/trigger.hpp"
#include "units/unit.hpp"

namespace game {

namespace {
constexpr float fade_wait = 3;
constexpr float fade_time = 0.5f;
}  // namespace

void rock::trigger(game::trigger& t) {
    if (!throwed || landed_) {
        t.reset();
        return;
    }
    // Set before anything else, so later contacts only reset their trigger and damage is dealt at
    // most once.
    landed_ = true;
    t.effect_mixer.mode = mixer_mode::all;
    t.effect_mixer.apply();
    engine::collider* other = nullptr;
    if (t.collision) other = t.collision->other.get();
    // A trigger without a collision record, or whose record has lost its collider, falls back to
    // its own collider field.
    if (!other) other = t.collider.get();
    if (other)
        if (auto* u = dynamic_cast<game::unit*>(info::get_unit(*other)); u && !u->is_killed)
            u->take_damage(damage);
    EXTENSIONS::changeLayer(&owner(), enemy_weapon::out_not_self_layer());
    enemy_weapon::fade_out(owner(), fade_wait, fade_time);
}

void rock::on_create() {
    // Triggers that already have a receiver keep it.
    for (auto* t : owner().get_components_in_children<game::trigger>(true))
        if (!t->reciever) t->reciever = this;
}

}  // namespace game
