#pragma once
// Registration of the media modules' component kinds with the component registry. The
// program and the tests call register_media_components() once; it calls the others.

namespace engine {

void register_media_components();

void register_render_components();  // camera, sprite, line, particle_system, ...
void register_ui_components();      // ui_canvas, ui_rect, ui_image, ui_text, ...
void register_anim_components();    // engine/anim
void register_audio_components();   // engine/audio

}  // namespace engine
