#pragma once

namespace game {

// Registers the component kinds of the screens framework, the pool, the clip player, the
// camera and the frame-rate monitor, with their fields.
void register_view_components();

}  // namespace game
