#pragma once
// A thrown rock: it hurts the first unit it lands on, then stops meeting units and fades.
#include <any>
#include <string_view>

#include "engine/core/component.hpp"
#include "units/trigger_receiver.hpp"

namespace game {

class trigger;

class rock : public engine::behaviour, public trigger_receiver {
public:
    float damage = 0;
    bool throwed = false;

    // A solid contact reported by the rock's trigger.
    void trigger(game::trigger& t);
    void on_trigger(game::trigger& t) override { trigger(t); }
    // The rock's own triggers report to it unless the asset says otherwise.
    void on_create() override;

private:
    bool landed_ = false;
};

}  // namespace game
