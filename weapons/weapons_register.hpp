#pragma once
// Registration of the weapons' component kinds (bow, arrow, triggers, effect scripts,
// explosions and the markers they read) and of the checks of their assets.

namespace game {

void register_weapons_components();

}  // namespace game
