#pragma once
// Rock throwers: the giant's hand-thrown rock and the catapult's rock in the spoon's seat.
// Both hold one rock at a time and throw it along its own up direction.
#include "contracts/weabon.hpp"
#include "engine/core/handle.hpp"

namespace engine {
class rigidbody;
}

namespace game {

class rock;
class man;
class catapult;
class unit_with_props;

class rock_reloader : public firing_weabon {
public:
    engine::handle<engine::rigidbody> loaded_rb;
    engine::handle<rock> loaded;
    engine::handle<man> unit;

    bool is_essential_toload() const override { return true; }
    void load() override;
    void attack() override;
    void attack(float f);

    void on_start() override;
    void on_disable() override;

protected:
    // The thrower's fighting numbers: the man here, the catapult for the siege thrower.
    virtual unit_with_props* thrower() const;
    void throw_loaded(float f);
    float throw_damage() const;
    float throw_force() const;
};

class rock_reloader_cata : public rock_reloader {
public:
    engine::handle<catapult> unit;

    bool is_essential_toload() const override { return false; }
    void load() override;

    void on_start() override;
    void on_disable() override;

protected:
    unit_with_props* thrower() const override;
};

}  // namespace game
