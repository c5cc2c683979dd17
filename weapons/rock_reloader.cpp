/*
 * Puts a rock in a thrower's hand or seat, then turns it into a free body and launches it. Loading
 * fills two handles, the rock and its rigidbody; throwing reads them, passes the damage on and
 * empties them, so one rock is held at a time. Both throwers share the throwing code, and the
 * virtual thrower() tells it whose damage and force to use.
 */
#include "weapons/rock_reloader.hpp"

#include "contracts/extensions.hpp"
#include "contracts/services.hpp"
#include "engine/assets/assets.hpp"
#include "engine/core/object.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/rigidbody.hpp"
#include "units/catapult.hpp"
#include "units/enemy_weapon_common.hpp"
#include "units/man.hpp"
#include "weapons/meta_pivot.hpp"
#include "weapons/rock.hpp"

namespace game {

void rock_reloader::on_start() {
    unit = owner().get_component<man>();
    load();
}

unit_with_props* rock_reloader::thrower() const { return unit.get(); }

// Read at the moment of the throw, not at loading, so the rock carries the damage its thrower has
// then; 0 once the unit is gone.
float rock_reloader::throw_damage() const {
    const unit_with_props* u = thrower();
    return u ? enemy_weapon::damage_of(*u) : 0;
}

float rock_reloader::throw_force() const {
    const unit_with_props* u = thrower();
    return u ? enemy_weapon::force_of(*u) : 0;
}

void rock_reloader::load() {
    // A rock still held makes a repeated call harmless.
    if (loaded) return;
    man* m = unit.get();
    auto prefab = engine::assets::load_prefab("weabons/rock");
    if (!m || !prefab) return;
    engine::object& o = engine::instantiate(*prefab);
    loaded = o.get_component<rock>();
    loaded_rb = o.get_component_in_children<engine::rigidbody>(true);
    if (auto* rb = loaded_rb.get(); rb && rb->owner().layer() != owner().layer())
        rb->owner().set_layer(owner().layer());
    if (auto* pivot = o.get_component<meta_pivot>()) pivot->parent(m->hand1());
    m->weabon_created_object = &o;
}

void rock_reloader::attack() {
    services::sound().play("rock throw");
    attack(throw_force());
}

void rock_reloader::attack(float f) { throw_loaded(f); }

void rock_reloader::throw_loaded(float f) {
    rock* r = loaded.get();
    if (!r) return;
    r->throwed = true;
    r->damage = throw_damage();
    engine::object& o = r->owner();
    // The direction is taken while the rock still hangs on its parent, because that pose is the
    // aim.
    engine::vec2 dir = enemy_weapon::drawn_up(o);
    // The body must be dynamic and simulated before the impulse below, or the impulse would not
    // move it.
    if (auto* rb = loaded_rb.get()) {
        rb->set_kind(engine::body_type::dynamic);
        rb->set_simulated(true);
    }
    EXTENSIONS::changeLayer(&o, owner().layer() + 2);
    o.set_parent(nullptr);
    if (auto* rb = loaded_rb.get()) rb->add_impulse(dir * f);
    // Emptied handles let load() make the next rock and turn a second throw into a no-op.
    loaded_rb.reset();
    loaded.reset();
}

void rock_reloader::on_disable() {
    // With force 0 the rock is let go without a push.
    if (loaded && !owner().destroyed()) attack(0);
}

void rock_reloader_cata::on_start() { unit = owner().get_component<catapult>(); }

unit_with_props* rock_reloader_cata::thrower() const { return unit.get(); }

void rock_reloader_cata::load() {
    if (loaded) return;
    catapult* c = unit.get();
    auto prefab = engine::assets::load_prefab("weabons/rock cata");
    if (!c || !prefab) return;
    engine::object& o = engine::instantiate(*prefab);
    loaded = o.get_component<rock>();
    loaded_rb = o.get_component_in_children<engine::rigidbody>(true);
    const int layer = owner().layer() + 2;
    if (auto* rb = loaded_rb.get(); rb && rb->owner().layer() != layer)
        EXTENSIONS::changeLayer(&o, layer);
    if (engine::object* seat = c->spawn.get()) {
        o.set_parent(seat, false);
        o.set_local_position(engine::vec2{0, 0});
        o.set_local_rotation(0);
    }
}

void rock_reloader_cata::on_disable() {
    rock* r = loaded.get();
    if (!r || owner().destroyed()) return;
    EXTENSIONS::changeLayer(&r->owner(), enemy_weapon::out_not_self_layer());
    attack(0);
}

}  // namespace game
