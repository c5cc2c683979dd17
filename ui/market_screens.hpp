#pragma once
// How the market's operations reach the screens: the market screens by their class, every
// other screen through the controller's screen lookup (the tool tip, sounds and effects are in
// game/market_calls.hpp).

#include <any>
#include <string>

#include "contracts/services.hpp"
#include "game/market_calls.hpp"

namespace game {

class form;

namespace market_screens {

// The market's own screens (market, buy box, upgrade box, enemy screen, viewer); nullptr for
// the others.
form* find_own(screen s);
// Any screen: the market's own, else the controller's lookup.
form* find(screen s);
void show(screen s);
void hide(screen s);
void write(screen s, const std::string& key, const std::any& value);

// Opens one of the market's screens as a player would reach it ("market", "buy" on the first
// item for sale, "upgrade" on the selected weapon, "enemies", "viewer" on the first kind
// open to view); false for another name.
bool open(const std::string& which);

// Installs the purchases service: the announcement of new enemy kinds.
void install();

}  // namespace market_screens
}  // namespace game
