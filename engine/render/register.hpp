#pragma once

namespace engine {

// Registers camera, sprite, line, particle_system, lightning_bolt and world_text with their
// fields, and makes the screen's part of the engine context. Harmless to call twice.
void register_render_components();

}  // namespace engine
