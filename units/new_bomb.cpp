/*
 * Sets off an explosive charge. on_start makes the charge the receiver of its trigger unless
 * another one is set, so a contact arrives in trigger() and leads to explode(). That applies the
 * trigger's mixers, wounds the units in reach, and then either leaves the object in place for
 * another contact or puts the explosion prefab there and destroys it.
 */
#include "units/new_bomb.hpp"

#include "contracts/data.hpp"
#include "contracts/info.hpp"
#include "engine/core/object.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/point_effector.hpp"
#include "units/trigger.hpp"
#include "units/unit.hpp"

namespace game {

namespace {

constexpr double field_life = 0.1;

const engine::object* other_side(const game::trigger& t) {
    if (t.collision)
        if (auto* c = t.collision->other.get()) return &c->owner();
    if (auto* c = t.collider.get()) return &c->owner();
    return nullptr;
}

}  // namespace

void new_bomb::on_start() {
    if (!trgger) trgger = owner().get_component_in_children<game::trigger>(true);
    if (auto* t = trgger.get(); t && !t->reciever) t->reciever = this;
    if (explode_on_enable) explode();
}

void new_bomb::trigger(game::trigger& t) {
    const engine::object* other = other_side(t);
    // A contact whose name contains "#nex" sets nothing off; the trigger is reset so that a later
    // contact still counts.
    if (other && other->name().find("#nex") != std::string::npos) {
        t.reset();
        return;
    }
    explode();
    // A charge that stays hears its next contact too.
    if (is_only_explosion) t.reset();
}

void new_bomb::explode() {
    if (auto* t = trgger.get()) {
        t->effect_mixer.apply();
        t->effect_mixer2.apply();
    }
    const engine::vec3 at = owner().position();
    const curve& falloff =
        damage_to_distance.keys.empty() ? info::i().bomb_default_curve : damage_to_distance;
    auto snapshot = data::units();
    for (auto& h : snapshot) {
        auto* u = dynamic_cast<unit*>(h.get());
        if (!u || u->destroyed() || u->owner().destroyed() || u->is_killed) continue;
        if (u->owner().layer() == ally_layer) continue;
        const float d = info::distance(u->bounds(), at.xy());
        // The curve is read at the share of the radius: with damage 8 and radius 2, a unit 1 away
        // takes 8 times the curve's value at 0.5. A radius of 0 reads it at 0 instead of dividing
        // by zero.
        if (d <= radius) u->take_damage(damage * falloff.evaluate(radius > 0 ? d / radius : 0));
    }
    if (auto* field = owner().get_component<engine::point_effector>())
        engine::destroy(*field, field_life);
    if (is_only_explosion) return;
    if (const engine::prefab* p = bomb_explosion.get()) engine::instantiate(*p, at.xy(), 0);
    engine::destroy(owner());
}

}  // namespace game
