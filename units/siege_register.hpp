#pragma once

namespace game {

// The catapult, the ram and its weapon, shields and explosive charges.
void register_siege_components();

}  // namespace game
