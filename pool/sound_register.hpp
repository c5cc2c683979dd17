#pragma once

namespace game {

// Registers the pooled sound, the music and the sound cues.
void register_sound_components();

}  // namespace game
