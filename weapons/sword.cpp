/*
 * Gives a unit one blade, wounds with it and lets it fall when the component is disabled. on_start
 * makes the blade, hangs it on the hand and stores handles to its body, edge collider and trigger.
 * Any of these may stay unset, so the later methods test each handle before use. Damage takes two
 * paths that share hit_damage: attack wounds the target directly, while a contact arrives through
 * the trigger that reports here.
 */
#include "weapons/sword.hpp"

#include "contracts/extensions.hpp"
#include "contracts/info.hpp"
#include "engine/assets/assets.hpp"
#include "engine/core/object.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "units/enemy_weapon_common.hpp"
#include "units/man.hpp"
#include "units/trigger.hpp"
#include "weapons/meta_pivot.hpp"
#include "weapons/sword_shape.hpp"

namespace game {

void sword::on_start() {
    // A second start would otherwise copy the blade again and hang two on the hand.
    if (set_up_) return;
    set_up_ = true;
    engine::object* blade = nullptr;
    if (engine::object* preset = created.get()) {
        // Without a pivot the copy keeps the preset's place.
        blade = &engine::instantiate(*preset, preset->parent());
        // The preset is only the pattern; one blade in the hand is enough.
        if (preset->is_child_of(owner())) engine::destroy(*preset);
    } else if (auto prefab = engine::assets::load_prefab("weabons/sword")) {
        blade = &engine::instantiate(*prefab);
    }
    if (!blade) return;
    // Up to here the handle names the preset pattern; from now on it names the blade in use, which
    // on_disable drops.
    created = blade;
    const sword_shape shape = resolve_sword_shape(*blade);
    created_rb = shape.body;
    unit = owner().get_component<man>();
    man* m = unit.get();
    if (auto* pivot = blade->get_component<meta_pivot>(); pivot && m) pivot->parent(m->hand1());
    trigger_collider = shape.edge_collider;
    trigger_sender = shape.edge_trigger;
    // A receiver the trigger already has is kept.
    if (auto* t = trigger_sender.get(); t && !t->reciever) t->reciever = this;
    if (!m) return;
    m->weabon_created_object = blade;
    // The blade goes two layers above its unit, so a unit on layer 8 carries it on layer 10.
    const int layer = m->owner().layer() + 2;
    engine::rigidbody* rb = created_rb.get();
    if (rb && rb->owner().layer() != layer) EXTENSIONS::changeLayer(blade, layer);
}

float sword::hit_damage() const {
    const man* m = unit.get();
    return m ? enemy_weapon::damage_of(*m) : 0;
}

void sword::attack() {
    // The inherited or own member named unit hides the class, hence the game:: prefix.
    if (game::unit* t = target.get(); t && !t->is_killed) t->take_damage(hit_damage());
    if (auto* t = trigger_sender.get()) t->effect_mixer.apply();
}

void sword::trigger(game::trigger& c) {
    if (engine::collider* other = c.collider.get()) {
        if (auto* hit = dynamic_cast<game::unit*>(info::get_unit(*other)))
            hit->take_damage(hit_damage());
        // Switched off even when the collider met belongs to no unit, so the first contact uses up
        // the edge's extra hit.
        if (auto* own = trigger_collider.get()) own->set_enabled(false);
    }
    c.reset();
}

void sword::on_disable() {
    engine::object* blade = created.get();
    // When the unit's object is itself being destroyed, the blade stays attached; detaching it
    // would leave it behind in the scene.
    if (!blade || blade->destroyed() || owner().destroyed()) return;
    blade->set_parent(nullptr);
    if (auto* rb = created_rb.get()) {
        rb->set_kind(engine::body_type::dynamic);
        rb->set_simulated(true);
    }
    if (auto* t = trigger_sender.get()) {
        t->effect_mixer.mode = mixer_mode::disabled;
        t->effect_mixer2.mode = mixer_mode::all;
    }
    const int out = enemy_weapon::out_not_self_layer();
    for (auto* c : blade->get_components_in_children<engine::collider>(true)) {
        c->owner().set_layer(out);
        // Brings back an edge collider that trigger() switched off, now as a solid one.
        c->set_enabled(true);
        c->set_trigger(false);
    }
}

}  // namespace game
