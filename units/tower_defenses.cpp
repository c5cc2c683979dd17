/*
 * Drives a turret that fires at the nearest unit in range, and the bolt it can fire. Each fixed
 * step picks a target, attacks when the timer has run out, turns toward the target and, late in
 * the reload, loads the next projectile. load() puts a sleeping projectile on the spawn object and
 * attack() detaches and wakes it, so a shot needs a load before it. A woken bolt flies until it
 * strikes a collider or reaches the end of its life.
 */
#include "units/tower_defenses.hpp"

#include <algorithm>

#include "contracts/data.hpp"
#include "contracts/extensions.hpp"
#include "contracts/info.hpp"
#include "engine/core/object.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/scene.hpp"
#include "engine/log/log.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/time/clock.hpp"
#include "units/unit.hpp"

namespace game {

namespace {
constexpr float fixed_dt = static_cast<float>(engine::game_clock::fixed_delta);

iturretProjectile* projectile_on(engine::object& o) {
    for (auto& c : o.components())
        if (auto* p = dynamic_cast<iturretProjectile*>(c.get()); p && !c->destroyed()) return p;
    return nullptr;
}
}  // namespace

std::string towerDefenses::described(const engine::object& o, const std::string& kind) const {
    return o.name() + " (" + kind + ")";
}

void towerDefenses::on_start() {
    engine::object* s = owner().find_child("spawn");
    spawn = engine::handle<engine::object>(s);
    if (!s) engine::log::error("no spawn in " + described(owner(), type_name()), &owner());
    particleOnSmoothRotate = engine::handle<engine::particle_system>(
        owner().get_component_in_children<engine::particle_system>());
}

// Leaves the measured distance in lastTargetDistance, which findTarget reads straight after the
// call. A unit exactly at the range still counts.
bool towerDefenses::isTarget(unit* u) {
    if (!u || u->is_killed || u->owner().layer() == owner().layer()) return false;
    lastTargetDistance = info::distance(u->bounds(), owner().position().xy());
    return lastTargetDistance <= range;
}

unit* towerDefenses::findTarget() {
    unit* best = nullptr;
    float best_distance = 0;
    // isTarget may not change the registry, but a copy keeps the walk safe if it ever does.
    auto list = data::units();
    for (auto& h : list) {
        auto* u = dynamic_cast<unit*>(h.get());
        if (!isTarget(u)) continue;
        // The strict comparison lets the earlier unit in the list win when two are equally near.
        if (!best || lastTargetDistance < best_distance) {
            best = u;
            best_distance = lastTargetDistance;
        }
    }
    return best;
}

void towerDefenses::on_fixed_update() {
    const float dt = fixed_dt;
    unit* u = findTarget();
    if (u) {
        if (u != currentTarget.get()) {
            // Only a turret that had no target waits for attackOffset; going straight from one
            // unit to another keeps the running timer.
            if (!currentTarget) {
                timer = attackOffset;
                timerLabel = "ao";
            }
            if (engine::particle_system* p = particleOnSmoothRotate.get()) p->play();
        }
        // Less than one step left counts as due: with steps of 0.02, a timer at 0.01 fires now.
        if (timer < dt) {
            attack(u);
            timer = reload;
            timerLabel = "rel";
        }
        engine::vec2 to = u->bounds().center.xy() - owner().position().xy();
        // Shots leave along the object's up direction, so a target straight above, at angle 90,
        // needs rotation 0. Each step covers a share of the remaining angle: with a step of 0.02
        // that is a tenth, or 9 degrees of 90.
        float aim = engine::angle_of(to) - 90;
        float now = owner().rotation();
        owner().set_rotation(now + engine::delta_angle(now, aim) * engine::clamp01(dt * 5));
    }
    // Stands outside the target check, so loading goes on with nobody in range. With reload 2 the
    // projectile appears once the timer is down to 0.8; the label keeps the attackOffset wait from
    // starting a load.
    if (timerLabel == "rel" && timer <= reload * 0.4f && !isLoaded) load();
    currentTarget = engine::handle<unit>(u);
    timer = std::max(0.0f, timer - dt);
}

void towerDefenses::load() {
    if (isLoaded) return;
    engine::object* at = spawn.get();
    if (!at) return;
    const engine::prefab* p = projectile.get();
    if (!p) {
        engine::log::error("no projectile template in " + described(owner(), type_name()),
                           &owner());
        return;
    }
    engine::object& copy = engine::instantiate(*p, at);
    copy.set_local_position(engine::vec3{0, 0, 0});
    copy.set_local_rotation(0);
    iturretProjectile* shot = projectile_on(copy);
    if (!shot) {
        engine::log::error("no turret projectile on " + projectile.path, &owner());
        copy.owner_scene().destroy(copy);
        return;
    }
    projs.emplace_back(dynamic_cast<engine::component*>(shot));
    shot->sleep();
    // The projectile's layer follows from the turret's own: a turret on layer 8 gives 10.
    EXTENSIONS::changeLayer(&copy, owner().layer() + 2);
    isLoaded = true;
}

void towerDefenses::attack(unit* u) {
    if (!u) {
        engine::log::error("no unit to attack", &owner());
        return;
    }
    if (!isLoaded) {
        // The caller still starts the reload after this, and that reload brings the next load.
        engine::log::error("attack not loaded on " + described(u->owner(), u->type_name()),
                           &owner());
        return;
    }
    isLoaded = false;
    // The list is emptied before any projectile wakes, so the next load starts with a fresh one.
    auto fired = std::move(projs);
    projs.clear();
    for (auto& h : fired)
        if (auto* shot = dynamic_cast<iturretProjectile*>(h.get())) {
            // Detached before it wakes, so the turret's further turning does not carry it along.
            shot->projectile_object().set_parent(nullptr, true);
            shot->active();
        }
}

// --- projectiles -------------------------------------------------------------------------

void turretProjectile::prepare(int layer) { owner().set_layer(layer); }

void turretBolt::sleep() {
    flying_ = false;
    if (auto* rb = owner().get_component<engine::rigidbody>()) rb->set_simulated(false);
}

void turretBolt::active() {
    flying_ = true;
    age_ = 0;
    engine::rigidbody* rb = owner().get_component<engine::rigidbody>();
    // A body made here gets no gravity and the bullet setting; one that came with the asset keeps
    // its own values for both.
    if (!rb) {
        rb = &owner().add_component<engine::rigidbody>();
        rb->set_gravity_scale(0);
        rb->set_bullet(true);
    }
    rb->set_kind(engine::body_type::dynamic);
    rb->set_simulated(true);
    rb->set_velocity(owner().up() * speed);
}

void turretBolt::on_fixed_update() {
    if (!flying_) return;
    age_ += fixed_dt;
    if (age_ >= life) {
        flying_ = false;
        owner_scene().destroy(owner());
    }
}

void turretBolt::on_collision_enter(const engine::collision& contact) {
    if (contact.other) strike(*contact.other);
}

void turretBolt::on_trigger_enter(engine::collider& other) { strike(other); }

// Both kinds of contact end here. Clearing the flag first means a second contact before the object
// is gone wounds nobody; a collider without a unit still uses up the bolt.
void turretBolt::strike(engine::collider& other) {
    if (!flying_) return;
    flying_ = false;
    if (auto* u = dynamic_cast<unit*>(info::get_unit(other)); u && !u->is_killed)
        u->take_damage(damage);
    owner_scene().destroy(owner());
}

}  // namespace game
