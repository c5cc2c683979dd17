#pragma once
// Sorting layers: named bands of draw order. Everything in an earlier layer is drawn before
// (under) everything in a later one; inside a layer, the order number decides, then the
// order of creation.

#include <string>
#include <string_view>
#include <vector>

namespace engine::sorting_layers {

// In draw order. Until the game sets its own: back, default, units, front, effects, ui.
const std::vector<std::string>& names();
void set_names(std::vector<std::string> names);
void reset();

// -1 for a name that is not in the table.
int index_of(std::string_view name);
// The index to draw with: an unknown name draws in "default" (or the first layer) and is
// reported once.
int resolve(std::string_view name);
// Changes whenever the table does, so callers can keep a resolved index.
unsigned version();

}  // namespace engine::sorting_layers
