#pragma once
// The kill marker: on every enemy whose death counts towards the win, and on the player's
// stickman, whose death is the loss. It hands the death of its unit to the controller, as a
// result (contracts/results.hpp): a unit killed by a contact is counted right after the
// contacts of the step.

#include <optional>

#include "contracts/bounds.hpp"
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

    // The unit as it was when it died, for the controller, which may hear of the death only
    // after the contacts of the step, when the unit lies killed and other arrows may have
    // struck it since: where its head was, its box, whether a head shot killed it.
    struct death_seen {
        std::optional<engine::vec3> head;
        bounds box;
        bool head_shot = false;
    } death;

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
