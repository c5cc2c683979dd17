#pragma once
// What the player chose for sound: effects and music each on or off, with a volume from 0 to
// 100. Kept in the saved store under keys of their own and read once, at first use; every
// change is written at once. Whoever plays sound reads these when it plays (the music every
// frame), so a change is heard at once.

namespace game {

struct sound_settings {
    // Store keys. Nothing else in the store begins with "snd_".
    static constexpr const char* key_sound_on = "snd_effects_on";
    static constexpr const char* key_music_on = "snd_music_on";
    static constexpr const char* key_sound_volume = "snd_effects_volume";
    static constexpr const char* key_music_volume = "snd_music_volume";

    static bool sound_on();
    static bool music_on();
    static int sound_volume();  // 0 to 100
    static int music_volume();
    // The factor a sound effect's authored volume is played at: 0 when off.
    static float sound_gain();
    static float music_gain();

    static void set_sound_on(bool on);
    static void set_music_on(bool on);
    static void set_sound_volume(int v);  // clamped to 0..100
    static void set_music_volume(int v);

    // Forgets what was read; the next read goes to the store again.
    static void reset();
};

}  // namespace game
