#pragma once

namespace game {

// Teaches the asset check to read the configuration ("info", "meta"), the levels ("lvls/")
// and the catalogue ("items/"), reporting each fault with its file and JSON location.
void register_asset_checks();

}  // namespace game
