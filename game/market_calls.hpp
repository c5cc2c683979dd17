#pragma once
// What the market's operations do beside its screens: the tool tip, the pooled sounds and the
// effects. The controller's buying and upgrading use these as the market's screens do.

#include <string>

namespace game::market_screens {

// The tool tip with a text; `show_it` also brings it up.
void tip(const std::string& text, bool show_it = true);
// A pooled sound by name.
void sound(const std::string& name);
// Copies an effect template into the scene.
void effect(const std::string& path);

}  // namespace game::market_screens
