#pragma once

namespace game {

// Registers the ad components and hooks the controller's ad operations in.
void register_ads_components();
// Registers the ad buttons' marker, which the screens' prefabs carry.
void register_ad_buttons();

}  // namespace game
