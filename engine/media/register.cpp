/*
 * Fills the component registry for the media side by running the four modules' own register
 * functions one after another.
 */
#include "engine/media/register.hpp"

#include "engine/anim/register_anim.hpp"
#include "engine/audio/register_audio.hpp"
#include "engine/render/register.hpp"
#include "engine/ui/ui_register.hpp"

namespace engine {

void register_media_components() {
    register_render_components();
    register_ui_components();
    register_anim_components();
    register_audio_components();
}

}  // namespace engine
