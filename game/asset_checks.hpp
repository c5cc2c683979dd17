#pragma once

namespace game {

// Teaches the asset check to read the configuration ("info", "meta"), the levels ("lvls/")
// and the catalogue ("items/"), to build the scenes with their physics, and to hold every
// pool manager of a prefab or scene to pooled sounds, reporting each fault with its file and
// JSON location.
void register_asset_checks();

}  // namespace game
