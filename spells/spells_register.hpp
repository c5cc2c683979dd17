#pragma once
// Registration of the spells' component kinds: the falling fire, the freezing burst, the
// poison cloud, the chained lightnings, the wind, the tornado and the black hole.

namespace game {

void register_spells_components();

}  // namespace game
