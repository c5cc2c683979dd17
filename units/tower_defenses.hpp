#pragma once
// Towers: automatic turrets that pick the nearest enemy in range every fixed step, turn to
// it and fire, on a reload rhythm, the projectile they loaded onto their spawn point.

#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/registry.hpp"
#include "engine/physics/contacts.hpp"

namespace engine {
class collider;
class object;
class particle_system;
}  // namespace engine

namespace game {

class unit;

// What a tower needs of the projectile on its template.
class iturretProjectile {
public:
    virtual ~iturretProjectile() = default;
    virtual engine::object& projectile_object() = 0;
    // Fired: leaves the spawn point.
    virtual void active() = 0;
    // Loaded: waits on the spawn point.
    virtual void sleep() = 0;
};

class towerDefenses : public engine::behaviour {
public:
    float range = 10;
    float reload = 1.8f;
    float attackOffset = 0.5f;
    engine::prefab_ref projectile;

    float timer = 0;
    engine::handle<unit> currentTarget;
    engine::handle<engine::particle_system> particleOnSmoothRotate;
    std::string timerLabel;
    bool isLoaded = false;
    engine::handle<engine::object> spawn;
    std::vector<engine::handle<engine::component>> projs;
    float lastTargetDistance = 0;

    virtual bool isTarget(unit* u);
    virtual unit* findTarget();
    virtual void attack(unit* u);
    virtual void load();

    void on_start() override;
    void on_fixed_update() override;

private:
    // The description used in messages: "<object name> (<class>)".
    std::string described(const engine::object& o, const std::string& kind) const;
};

class fireTurret : public towerDefenses {
public:
    engine::handle<engine::collider> zone;
    float damage = 2;
    int maxTargets = 5;
};

// A projectile component that does nothing when fired; kept for assets that name it.
class turretProjectile : public engine::behaviour {
public:
    void prepare(int layer);
    void active() {}
    void sleep() {}
};

// The tower shot: waits without physics on the spawn point and, when fired, flies straight
// along its up direction and wounds the first unit it meets.
class turretBolt : public engine::behaviour,
                   public iturretProjectile,
                   public engine::contact_listener {
public:
    float speed = 25;
    float damage = 1;
    float life = 4;

    engine::object& projectile_object() override { return owner(); }
    void active() override;
    void sleep() override;
    bool flying() const { return flying_; }

    void on_fixed_update() override;
    void on_collision_enter(const engine::collision& contact) override;
    void on_trigger_enter(engine::collider& other) override;

private:
    void strike(engine::collider& other);
    bool flying_ = false;
    float age_ = 0;
};

}  // namespace game
