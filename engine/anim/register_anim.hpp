#pragma once

namespace engine {

// Registers clip_animation and anim_controller with their fields, and teaches the asset check
// to read "clips/". Harmless to call twice.
void register_anim_components();

}  // namespace engine
