#pragma once
// The media modules together (drawing, animation, UI, input, sound): the program and the
// tests call register_media_components() once to register all their component kinds.

namespace engine {

void register_media_components();

}  // namespace engine
