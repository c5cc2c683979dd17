#pragma once
// A second driver of a unit's spell step, for unit assets that carry it: it runs the spell
// step of the unit on its own object once every fixed step.

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace game {

class unit;

class spell_agent : public engine::behaviour {
public:
    engine::handle<game::unit> u;

    void on_create() override;
    void on_fixed_update() override;
};

}  // namespace game
