#pragma once
// A thrown rock: it hurts the first unit it lands on, then stops meeting units and fades.
#include <any>
#include <string_view>

#include "engine/core/component.hpp"

namespace game {

class trigger;

class rock : public engine::behaviour {
public:
    float damage = 0;
    bool throwed = false;

    // A solid contact reported by the rock's trigger.
    void trigger(game::trigger& t);
    // "trigger" with a game::trigger*.
    void on_message(std::string_view name, const std::any& arg) override;
    // The rock's own triggers report to it unless the asset says otherwise.
    void on_create() override;

private:
    bool landed_ = false;
};

}  // namespace game
