// Built as if it were part of units/: the contracts sit below, so this compiles.
#include "contracts/battle.hpp"

int downward_include_probe() { return game::battle::unlockedLevel(); }
