#pragma once
// The kill marker: on every enemy whose death counts towards the win, and on the player's
// stickman, whose death is the loss. It hands the death of its unit to the controller.

#include "contracts/event.hpp"
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace game {

class unit_contract;

class gain : public engine::behaviour {
public:
    int gold_on_kill = 1;
    // The unit on the same object, found when the marker is created.
    engine::handle<unit_contract> unit;

    void on_create() override;
    void on_destroy() override;

private:
    event::token subscription_ = 0;
};

// Marks an object as belonging to the level being played: it is destroyed at the next level
// start.
class gameo : public engine::behaviour {
public:
    bool pass = false;  // authored; not read

    static std::vector<engine::handle<gameo>>& all();

    void on_create() override;
    void on_destroy() override;
};

}  // namespace game
