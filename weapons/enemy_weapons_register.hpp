#pragma once

namespace game {

// The enemies' sword, throwers and their projectiles, with the trigger and bodies they use.
void register_enemy_weapons_components();

}  // namespace game
