#pragma once

#include <functional>
#include <string>

namespace game {

// Told of each missing part of a prefab's shape with its path in the asset ("" for the root).
// The game leaves the part empty and copes; the asset check reports it.
using shape_problem = std::function<void(const std::string& path, const std::string& message)>;

}  // namespace game
