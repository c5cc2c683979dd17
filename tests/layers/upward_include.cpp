// Built as if it were part of units/: the controller sits above the units, so this must not
// compile.
#include "game/king.hpp"

int upward_include_probe() { return game::king::gold(); }
