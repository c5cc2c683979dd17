/*
 * Keeps the sound and music switches and volumes in a part of the game state, filled from the
 * preference store at first access. Getters, gains and setters all go through loaded(), so
 * whichever runs first reads all four values together. A setter changes the cached value and then
 * writes the same value to the store.
 */
#include "pool/sound_settings.hpp"

#include <algorithm>

#include "contracts/game_state.hpp"
#include "engine/store/prefs.hpp"

namespace game {
namespace {

struct settings_part {
    bool loaded = false;
    bool sound_on = true, music_on = true;
    int sound_volume = 100, music_volume = 70;
};

// What was read and changed since: a part of the game state, so a new one reads the store
// again.
settings_part& st() { return part<settings_part>(); }

int clamp_volume(int v) { return std::clamp(v, 0, 100); }

settings_part& loaded() {
    settings_part& s = st();
    if (s.loaded) return s;
    const auto& p = engine::prefs::global();
    s.sound_on = p.get(sound_settings::key_sound_on, 1) != 0;
    s.music_on = p.get(sound_settings::key_music_on, 1) != 0;
    // The part's own defaults serve as fallbacks, 100 here and 70 for music. Clamping on read
    // keeps a stored 250 from becoming a gain of 2.5.
    s.sound_volume = clamp_volume(p.get(sound_settings::key_sound_volume, s.sound_volume));
    s.music_volume = clamp_volume(p.get(sound_settings::key_music_volume, s.music_volume));
    s.loaded = true;
    return s;
}

}  // namespace

bool sound_settings::sound_on() { return loaded().sound_on; }
bool sound_settings::music_on() { return loaded().music_on; }
int sound_settings::sound_volume() { return loaded().sound_volume; }
int sound_settings::music_volume() { return loaded().music_volume; }

float sound_settings::sound_gain() {
    const settings_part& s = loaded();
    return s.sound_on ? static_cast<float>(s.sound_volume) / 100.0f : 0.0f;
}

float sound_settings::music_gain() {
    const settings_part& s = loaded();
    return s.music_on ? static_cast<float>(s.music_volume) / 100.0f : 0.0f;
}

void sound_settings::set_sound_on(bool on) {
    // The volume is left alone, so turning sound off and on again returns to the same loudness.
    loaded().sound_on = on;
    engine::prefs::global().set(key_sound_on, on ? 1 : 0);
}

void sound_settings::set_music_on(bool on) {
    loaded().music_on = on;
    engine::prefs::global().set(key_music_on, on ? 1 : 0);
}

void sound_settings::set_sound_volume(int v) {
    loaded().sound_volume = clamp_volume(v);
    engine::prefs::global().set(key_sound_volume, clamp_volume(v));
}

void sound_settings::set_music_volume(int v) {
    loaded().music_volume = clamp_volume(v);
    engine::prefs::global().set(key_music_volume, clamp_volume(v));
}

// A fresh part has loaded == false, which forces the next access to read the store; the store
// itself is not touched.
void sound_settings::reset() { st() = settings_part{}; }

}  // namespace game
