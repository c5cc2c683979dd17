/*
 * Caches the unit found on its object at creation; without one, the fixed step does nothing.
 */
#include "units/spell_agent.hpp"

#include "engine/core/object.hpp"
#include "units/unit.hpp"

namespace game {

void spell_agent::on_create() { u = engine::handle<game::unit>(owner().get_component<unit>()); }

void spell_agent::on_fixed_update() {
    if (unit* x = u.get()) x->spelling2();
}

}  // namespace game
