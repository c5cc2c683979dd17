#pragma once
// A pooled sound: a template under the pool manager with an audio source. A copy handed out
// plays its clip once and gives itself back when the clip has run (scaled game time), so a
// burst of one sound is capped at max_count copies playing at once and no copy outlives its
// clip.

#include <map>
#include <string>

#include "engine/audio/audio_source.hpp"
#include "engine/core/handle.hpp"
#include "engine/time/routine.hpp"
#include "pool/pool.hpp"

namespace game {

class audio_object : public pool {
public:
    int max_count = 3;
    // Fraction of the clip after which the copy is given back (below 1 cuts the clip off).
    float playLength = 1;
    engine::handle<engine::audio_source> component;
    engine::routine_handle play;

    // Seconds of game time a use lasts: clip duration / pitch x playLength; 0 without a clip.
    float length() const;

    int _max_count() const override { return max_count; }
    void active() override;
    void removed() override;

    void on_create() override;

private:
    engine::routine play_once();
    float authored_volume_ = 1;
};

// What the run asked of the sounds, by template name, for the run report. A request is
// played when its copy starts its clip and refused when nothing is heard (no such template,
// every copy busy, sound switched off, no clip).
struct sound_report {
    // Kept in a part of the game state.
    static std::map<std::string, int>& requested();
    static std::map<std::string, int>& played();
    static std::map<std::string, int>& refused();
    // Starts the report afresh.
    static void reset();
};

// The pool's copies right now: how many exist, how many are handed out, and the most that
// may ever exist (the sum of the limits of the limited templates).
struct pool_census {
    int copies = 0;
    int handed_out = 0;
    long long limit = 0;
    static pool_census now();
};

// Markers authored on the scene's music and on sounds that start by themselves.
class bgm : public engine::behaviour {};
class start_play_audio : public engine::behaviour {};

}  // namespace game
