/*
 * Puts a bomb in a man's hand and throws it. load creates it as a kinematic body and directs its
 * trigger here, where contacts are dropped; attack makes the body dynamic, pushes it and hands the
 * trigger to the bomb itself. The created handle means "a bomb is held" and is cleared by the
 * throw, which lets load make the next one.
 */
#include "weapons/bomb_reloader.hpp"

#include <cmath>

#include "contracts/extensions.hpp"
#include "contracts/services.hpp"
#include "engine/assets/assets.hpp"
#include "engine/core/object.hpp"
#include "engine/core/prefab.hpp"
#include "engine/physics/rigidbody.hpp"
#include "units/enemy_weapon_common.hpp"
#include "units/man.hpp"
#include "units/trigger.hpp"
#include "weapons/bomb.hpp"
#include "weapons/meta_pivot.hpp"

namespace game {

namespace {

constexpr float spin = 1;

game::trigger* first_trigger(engine::object& o) {
    if (auto* t = o.get_component<game::trigger>()) return t;
    return o.get_component_in_children<game::trigger>(true);
}

}  // namespace

void bomb_reloader::on_start() {
    unit = owner().get_component<man>();
    load();
}

void bomb_reloader::load() {
    if (created) return;
    man* m = unit.get();
    auto prefab = engine::assets::load_prefab("weabons/bomb");
    if (!m || !prefab) return;
    engine::object& o = engine::instantiate(*prefab);
    created = &o;
    if (auto* t = first_trigger(o)) t->reciever = this;
    created_pivot = o.get_component<meta_pivot>();
    if (auto* pivot = created_pivot.get()) pivot->parent(m->hand1());
    loaded = o.get_component<bomb>();
    // The thrower's damage is fixed at loading, not at the throw.
    if (auto* b = loaded.get()) b->damage = enemy_weapon::damage_of(*m);
    created_rb = o.get_component_in_children<engine::rigidbody>(true);
    // Kinematic, so that gravity and pushes do not pull it off the hand.
    if (auto* rb = created_rb.get()) rb->set_kind(engine::body_type::kinematic);
    const int layer = m->owner().layer() + 4;
    if (o.layer() != layer) EXTENSIONS::changeLayer(&o, layer);
    m->weabon_created_object = &o;
}

void bomb_reloader::attack() {
    services::sound().play("bomb attack");
    man* m = unit.get();
    attack(m ? enemy_weapon::force_of(*m) : 0);
}

void bomb_reloader::attack(float force) {
    engine::object* o = created.get();
    if (!o) return;
    if (auto* rb = created_rb.get()) {
        rb->set_kind(engine::body_type::dynamic);
        rb->set_simulated(true);
        const float rot = created_pivot ? created_pivot->m_localRot : 0;
        // The hand's rotation plus 45 degrees, in radians. With a rotation of 0 the direction is
        // (0.71, 0.71) in the thrower's space, and the minus sign below pushes a positive force
        // along (-0.71, -0.71).
        const float a = (rot + 45) * 3.14159265f / 180;
        const engine::vec2 d = owner().transform_direction({std::cos(a), std::sin(a)});
        rb->add_impulse(d * -force);
        rb->add_angular_impulse(spin);
    }
    o->set_parent(nullptr);
    // Once thrown, the bomb's own trigger sets it off.
    if (auto* t = first_trigger(*o); t && t->reciever.get() == this) {
        t->reset();
        if (auto* b = loaded.get()) t->reciever = b;
    }
    created.reset();
    loaded.reset();
}

void bomb_reloader::on_trigger(game::trigger& t) {
    // A bomb still in the hand ignores what it brushes.
    t.reset();
}

// If the thrower is disabled, a held bomb is let go without push or damage. The damage has to be
// cleared first, because attack() empties loaded.
void bomb_reloader::on_disable() {
    if (!created || owner().destroyed()) return;
    if (auto* b = loaded.get()) b->damage = 0;
    attack(0);
}

}  // namespace game
