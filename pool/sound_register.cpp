/*
 * Ties the sound components and their editable fields to the names the registry knows them by. It
 * has to run before pooled sounds are copied, since pool::expand gives up on a copy that comes out
 * without its component.
 */
#include "pool/sound_register.hpp"

#include "engine/core/registry.hpp"
#include "pool/audio_object.hpp"
#include "pool/music.hpp"
#include "pool/pool.hpp"
#include "pool/sound_cue.hpp"

namespace game {

void register_sound_components() {
    auto& r = engine::component_registry::get();
    // component and play are not listed: on_create and active set them at run time.
    r.add<audio_object>("audio_object")
        .field("max_count", &audio_object::max_count)
        .field("playLength", &audio_object::playLength);
    r.add<bgm>("bgm");
    r.add<start_play_audio>("start_play_audio");
    r.add<music>("music")
        .field("menu", &music::menu)
        .field("battle", &music::battle)
        .field("volume", &music::volume)
        .field("duck_level", &music::duck_level);
    r.add<sound_cue>("sound_cue")
        .field("sound", &sound_cue::sound)
        .field("messages", &sound_cue::messages)
        .field("sounds", &sound_cue::sounds);
}

}  // namespace game
