#pragma once

namespace game {

// Lets the game controller find the screens of this folder by kind.
void install_screens();

}  // namespace game
