#pragma once
// The store as the player's saved progress changes it. Every write of the progress (gold,
// levels, stars, items, what has been announced) asks for the store here, and asking while
// the physics world tells contacts fails a check: what a contact changes is saved once the
// step's contacts have all been told (contracts/results.hpp). Reads need no such care.

#include "engine/store/prefs.hpp"

namespace game {

// The store to write the saved progress to; the value is saved even where the check fails
// and the build carries on.
engine::prefs& progress_store();

}  // namespace game
