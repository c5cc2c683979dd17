#pragma once

namespace engine {

// Registers audio_source with its fields, and teaches the asset check to read "sounds/".
// Harmless to call twice.
void register_audio_components();

}  // namespace engine
