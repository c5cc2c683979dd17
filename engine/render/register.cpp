/*
 * Hands registration on to the render, UI, animation and audio modules.
 */
#include "engine/render/register.hpp"

namespace engine {

void register_media_components() {
    register_render_components();
    register_ui_components();
    register_anim_components();
    register_audio_components();
}

}  // namespace engine
