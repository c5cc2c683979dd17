#pragma once

namespace game {

// The market's screens and tiles as scene components, and the market's wiring.
void register_market_components();

}  // namespace game
