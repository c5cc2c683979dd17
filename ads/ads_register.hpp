#pragma once

namespace game {

// Registers the ad components and hooks the controller's ad operations in.
void register_ads_components();

}  // namespace game
