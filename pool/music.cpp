/*
 * Each frame on_update compares the track and volume wanted now with what the audio source last
 * got, and touches the source only where they differ. Ducking, focus, pause and the settings are
 * plain state read at the next update, so none of them acts on the source itself.
 */
#include "pool/music.hpp"

#include "contracts/battle.hpp"
#include "contracts/game_state.hpp"
#include "engine/core/object.hpp"
#include "engine/time/clock.hpp"
#include "pool/sound_settings.hpp"

namespace game {
namespace {
// Whether an ad has the music turned down: a part of the game state.
struct ducking_part {
    bool ducking = false;
};
bool& ducking() { return part<ducking_part>().ducking; }
}  // namespace

void music::duck(bool on) { ducking() = on; }
bool music::ducked() { return ducking(); }

const engine::asset_path& music::wanted_track() const {
    return game::battle::isGame() ? battle : menu;
}

float music::wanted_volume() const {
    if (!focused_ || game::battle::isPause() || engine::time::scale() <= 0) return 0;
    // With volume 0.6, a music gain of 0.5 and a duck_level of 0.2, ducked music is heard at 0.6 x
    // 0.5 x 0.2 = 0.06.
    return volume * sound_settings::music_gain() * (ducking() ? duck_level : 1.0f);
}

void music::on_create() {
    source_ = owner().get_component<engine::audio_source>();
    if (auto* s = source_.get()) {
        s->loop = true;
        s->play_on_start = false;
    }
}

void music::on_update() {
    auto* s = source_.get();
    if (!s) return;
    const engine::asset_path& track = wanted_track();
    float v = wanted_volume();
    // Music switched off stops altogether; it starts again from the top when switched on.
    if (sound_settings::music_gain() <= 0 || track.empty()) {
        if (s->is_playing()) s->stop();
        heard_ = -1;
        return;
    }
    // Testing is_playing too restarts an unchanged track after on_disable stopped it.
    if (s->clip != track || !s->is_playing()) {
        s->clip = track;
        s->volume = v;
        s->play();
        heard_ = v;
        return;
    }
    if (v != heard_) {
        s->set_volume(v);
        heard_ = v;
    }
}

void music::on_focus(bool focused) { focused_ = focused; }

void music::on_disable() {
    if (auto* s = source_.get()) s->stop();
    heard_ = -1;
}

}  // namespace game
