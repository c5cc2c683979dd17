#pragma once
// The weapon contract. Every weapon is a component on its unit's object; the enemy
// controllers drive any weapon through iweabon, the touch control drives the player's bow
// through icontrol_weabon as well.

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace engine {
class object;
}

namespace game {

class unit;

class weabon : public engine::behaviour {
public:
    // What the weapon is aimed at; the enemy controllers set and read it.
    engine::handle<unit> target;

    // Whether a controller loads the weapon already while its unit walks to the target.
    virtual bool is_essential_toload() const { return false; }
};

// A weapon that can be loaded and fired.
class iweabon {
public:
    virtual ~iweabon() = default;
    // The weapon component's own placement and scene object: the same object here.
    virtual engine::object& placement() = 0;
    virtual engine::object& scene_object() = 0;
    // Prepares the next shot.
    virtual void load() = 0;
    virtual void attack() = 0;
};

// A weapon component that loads and fires; every one of the game's is its own placement and
// scene object.
class firing_weabon : public weabon, public iweabon {
public:
    engine::object& placement() override { return owner(); }
    engine::object& scene_object() override { return owner(); }
};

// A weapon steered by the player's touch.
class icontrol_weabon {
public:
    virtual ~icontrol_weabon() = default;
    // Poses the shooter for an aim: angle in degrees (0 straight down, 90 ahead, 180 straight
    // up), pull from 0 (slack) to 1 (full draw).
    virtual void when_man_aim(float angle, float pull) = 0;
    // 1 or more once the reload is over.
    virtual float loading_progress() const = 0;
    // At least one arrow is nocked.
    virtual bool loaded() const = 0;
};

}  // namespace game
