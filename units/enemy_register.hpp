#pragma once

namespace game {

// Registers the enemy brains (enemy_controller, jumber_controller, miner, machine_worker,
// fallen_unit, fly_float, ballon2) with their fields. Needs the unit kinds registered first.
void register_enemy_components();

}  // namespace game
