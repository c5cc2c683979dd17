#pragma once

namespace game {

// Registers the screens, the vector icon and the button calls, checks icon assets, and
// lets the game controller reach the screens.
void register_screen_components();

}  // namespace game
