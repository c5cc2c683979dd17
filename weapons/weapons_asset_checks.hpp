#pragma once
// What --check-assets asks of the bow visuals ("weabons/bow...") and of the arrow
// ("weabons/arrow") beyond loading cleanly: the parts the bow and the arrow find by place
// and by name.

namespace game {

void register_weapons_asset_checks();

}  // namespace game
