/*
 * Makes audio sources known to the engine: registers the component's fields under string names,
 * and adds a checker for "sounds/" that passes the path it is given to the sound clip's own check.
 */
#include "engine/assets/assets.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/register_audio.hpp"
#include "engine/audio/sound.hpp"

namespace engine {

void register_audio_components() {
    component_registry::get()
        .add<audio_source>("audio_source")
        .field("clip", &audio_source::clip)
        .field("volume", &audio_source::volume)
        .field("pitch", &audio_source::pitch)
        .field("loop", &audio_source::loop)
        .field("play_on_start", &audio_source::play_on_start);
    assets::add_checker("sounds/", [](std::string_view path) { sound_clip::check(path); });
}

}  // namespace engine
