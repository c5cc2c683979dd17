/*
 * Keeps a spear ready in the man's hand and, on attack, splits it into free bodies and pushes the
 * shaft. The arrow component is prepared with damage and layer at loading, so the throw itself
 * only adds force. Disabling the unit goes through the same path with force 0.
 */
#include "weapons/spear_reloader.hpp"

#include "contracts/services.hpp"
#include "engine/assets/assets.hpp"
#include "engine/core/object.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/rigidbody.hpp"
#include "units/enemy_weapon_common.hpp"
#include "units/man.hpp"
#include "weapons/arrow.hpp"
#include "weapons/meta_pivot.hpp"

namespace game {

namespace {
constexpr float thrown_life = 20;  // seconds a thrown spear lives at most
}

void spear_reloader::on_start() {
    unit = owner().get_component<man>();
    load();
}

void spear_reloader::load() {
    if (loaded) return;
    man* m = unit.get();
    auto prefab = engine::assets::load_prefab("weabons/spear");
    if (!m || !prefab) return;
    engine::object& spear = engine::instantiate(*prefab);
    auto* a = spear.get_component<arrow>();
    if (!a) {
        // Without an arrow component the spear could never be thrown, so the fresh copy is removed
        // and the hand stays empty.
        engine::destroy(spear);
        return;
    }
    if (auto* pivot = spear.get_component<meta_pivot>()) pivot->parent(m->hand1());
    a->prepare(enemy_weapon::damage_of(*m), "", m->owner().layer() + 2, m->subPlayerBowConfig);
    loaded = a;
    m->weabon_created_object = &spear;
}

void spear_reloader::attack() {
    man* m = unit.get();
    attack(m ? enemy_weapon::force_of(*m) : 0);
}

void spear_reloader::attack(float force) {
    arrow* a = loaded.get();
    if (!a) return;
    // Cleared first, so the spear can't be thrown twice and load() may make another.
    loaded.reset();
    engine::rigidbody* shaft = a->rbs[0].get();
    engine::rigidbody* head = a->rbs[1].get();
    // Read before the detach: the hand's pose is the aim.
    engine::vec2 dir = head ? enemy_weapon::drawn_up(head->owner()) : engine::vec2{-1, 0};
    a->owner().set_parent(nullptr);
    engine::destroy(a->owner(), thrown_life);
    // Each part leaves the spear's hierarchy, so it needs its own timed destruction; the root's
    // would no longer reach it.
    for (auto& h : a->rbs) {
        engine::rigidbody* rb = h.get();
        if (!rb) continue;
        engine::destroy(rb->owner(), thrown_life);
        rb->set_simulated(true);
        rb->owner().set_parent(nullptr);
    }
    if (shaft) shaft->add_impulse(dir * force);
    // A dropped spear makes no attack sound.
    if (force > 0) services::sound().play("spear attack");
}

void spear_reloader::on_disable() {
    if (loaded && !owner().destroyed()) attack(0);
}

}  // namespace game
