#pragma once
// The level flow as the units see it: deaths go to the controller, new enemies come from the
// level's spawner.

#include "contracts/services.hpp"

namespace game {

class level_flow final : public flow_service {
public:
    outcome gainInstance(gain& g) override;
    bool spawning() override;
    unit_contract* create_enemy(const wave& w) override;
    engine::vec2 ground_pos(const unit_contract& u) override;

    // The one instance the program installs.
    static level_flow& instance();
};

}  // namespace game
