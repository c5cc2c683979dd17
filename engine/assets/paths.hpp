#pragma once
// Internal to the assets module: where assets are, and which paths may name one.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine::assets_detail {

// Asset paths come from data ("units/" + a name in a level file), so one that could leave the
// asset root is refused: empty, absolute, ending in '/', with an empty, "." or ".." part, or
// with a backslash or a NUL in it.
bool safe_path(std::string_view path);

// The file as faults name it: "assets/units/guard.json".
std::string display_name(std::string_view path);

// Natural order: runs of digits compare by value ("lvls/2" before "lvls/10").
bool natural_less(const std::string& a, const std::string& b);

// $ARROWKEEP_ASSETS, else the installed assets, else the first "assets" folder with scenes in
// it beside the program or above the working directory, else "assets".
std::filesystem::path find_default_root();

}  // namespace engine::assets_detail
