#pragma once
// A stickman that walks to its siege machine and works it: the machine attacks only while
// its worker stands at it.

#include <cstdint>
#include <limits>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace engine {
class object;
}

namespace game {

class unit_with_props;
class enemy_controller;

class machine_worker : public engine::behaviour {
public:
    // Its stickman (any unit with fighting numbers serves).
    engine::handle<game::unit_with_props> u;
    // Authored: the siege machine served.
    engine::handle<game::unit_with_props> machine;
    bool touch_machine = false;
    engine::handle<game::enemy_controller> ec;
    engine::handle<game::enemy_controller> cata_controller;

    void on_enable() override;
    void on_destroy() override;
    void on_disable() override;
    void on_fixed_update() override;

private:
    engine::object* held_weapon() const;
    // A machine works only while its worker stands at it; a dead worker stands nowhere.
    void stop_machine();

    std::uint64_t killed_token_ = 0;
    // Where the machine stood last step, to keep pushing it as it rolls.
    float machine_x_ = 0;
    // The nearest the walking worker has come to its machine, and how long since it did.
    float closest_ = std::numeric_limits<float>::max();
    float away_for_ = 0;
};

}  // namespace game
