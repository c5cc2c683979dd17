#include "pool/audio_object.hpp"

#include <climits>

#include "contracts/game_state.hpp"
#include "engine/core/object.hpp"
#include "engine/time/clock.hpp"
#include "pool/sound_settings.hpp"

namespace game {

namespace {

// The sound report's part of the game state.
struct sound_report_part {
    std::map<std::string, int> requested, played, refused;
};

sound_report_part& report() { return part<sound_report_part>(); }

}  // namespace

std::map<std::string, int>& sound_report::requested() { return report().requested; }
std::map<std::string, int>& sound_report::played() { return report().played; }
std::map<std::string, int>& sound_report::refused() { return report().refused; }

void sound_report::reset() { report() = {}; }

pool_census pool_census::now() {
    pool_census c;
    for (const auto& h : pool::sources()) {
        const pool* t = h.get();
        if (!t) continue;
        for (const auto& copy : t->embed)
            if (const pool* p = copy.get()) {
                ++c.copies;
                if (p->is_active) ++c.handed_out;
            }
        if (t->_max_count() < INT_MAX) c.limit += t->_max_count();
    }
    return c;
}

float audio_object::length() const {
    const engine::audio_source* s = component.get();
    if (!s) return 0;
    return static_cast<float>(s->duration()) * playLength;
}

void audio_object::on_create() {
    pool::on_create();
    component = owner().get_component<engine::audio_source>();
    if (auto* s = component.get()) {
        authored_volume_ = s->volume;
        // The pool decides when a copy sounds; a template or parked copy never plays itself.
        s->play_on_start = false;
    }
}

void audio_object::active() {
    auto* s = component.get();
    float gain = sound_settings::sound_gain();
    if (!s || gain <= 0 || length() <= 0) {
        // Nothing to hear: back at once, so a silenced game holds no copies out.
        ++sound_report::refused()[owner().name()];
        pool::remove(*this);
        return;
    }
    s->volume = authored_volume_ * gain;
    ++sound_report::played()[owner().name()];
    play = start_routine(play_once());
}

void audio_object::removed() {
    if (play) play.stop();
    play = {};
    if (auto* s = component.get()) s->stop();
}

engine::routine audio_object::play_once() {
    double t = 0;
    auto* s = component.get();
    const float volume = s ? s->volume : 0;
    bool muted = false;
    if (s) s->play();
    for (;;) {
        if (t >= length()) {
            pool::remove(*this);
            co_return;
        }
        co_await engine::next_frame();
        t += engine::time::delta();
        // While the game is paused its frame time is 0, so the copy stays out; it keeps quiet
        // until play resumes.
        bool paused = engine::time::scale() <= 0;
        if (s && paused != muted) {
            s->set_volume(paused ? 0 : volume);
            muted = paused;
        }
    }
}

}  // namespace game
