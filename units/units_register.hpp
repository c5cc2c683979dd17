#pragma once

namespace game {

// Registers the unit kinds (unit, unit_with_props, man, fading, castle and its bricks, the
// towers and their shots, the damage markers) with their fields, adds the sorting layers
// they draw on, and teaches the asset check to read "units/".
void register_units_components();

}  // namespace game
