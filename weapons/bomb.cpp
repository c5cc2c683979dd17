/*
 * Sets a bomb off at its first contact that is not with a "#nex" object. on_create makes the bomb
 * the receiver of its triggers that have none, trigger filters the contacts, and explode shows the
 * blast, runs the base explosion and removes the bomb.
 */
#include "weapons/bomb.hpp"

#include "engine/core/object.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/point_effector.hpp"
#include "engine/time/clock.hpp"
#include "units/trigger.hpp"

namespace game {

namespace {

// The blast's push lasts two physics steps.
constexpr double field_life = 2 * engine::game_clock::fixed_delta;

// The collision's other side is preferred to the plain collider; null if neither is still there,
// which trigger() treats as a real contact.
const engine::object* other_side(const game::trigger& t) {
    if (t.collision)
        if (auto* c = t.collision->other.get()) return &c->owner();
    if (auto* c = t.collider.get()) return &c->owner();
    return nullptr;
}

}  // namespace

void bomb::on_create() {
    for (auto* t : owner().get_components_in_children<game::trigger>(true))
        if (!t->reciever) t->reciever = this;
}

void bomb::trigger(game::trigger& t) {
    const engine::object* other = other_side(t);
    if (other && other->name().find("#nex") != std::string::npos) {
        t.reset();
        return;
    }
    explode();
}

void bomb::explode() {
    if (exploded_) return;
    // Set before anything else happens, so a further contact cannot explode the bomb twice.
    exploded_ = true;
    const engine::vec3 at = owner().position();
    if (const engine::prefab* p = explosion.get()) {
        engine::object& blast = engine::instantiate(*p, at.xy(), 0);
        if (auto* field = blast.get_component_in_children<engine::point_effector>())
            engine::destroy(*field, field_life);
    }
    expl::explode();
    engine::destroy(owner());
}

}  // namespace game
