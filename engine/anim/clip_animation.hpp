#pragma once
// Plays clips on an object tree: named clips, each with its own speed, played or cross-faded
// every frame in scaled game time. The component is switched on and off like any other: while
// disabled it neither advances nor poses anything.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/registry.hpp"

namespace engine {

class clip;
class object;

class clip_animation : public component {
public:
    // One authored clip: the name it is played by, its asset and its speed.
    struct entry {
        std::string name;
        asset_path clip;
        float speed = 1;
    };
    std::vector<entry> clips;
    // Played from the start when the component starts; empty for none.
    std::string play_automatically;
    // Plays on real time, so a paused game (time scale 0) does not hold it: for the interface.
    bool real_time = false;

    // Adds a clip under a name, or replaces the one of that name (playing or not). Clips added
    // by code belong to this component alone: instantiate copies only the authored list.
    void add_clip(std::string name, std::shared_ptr<const clip> c, float speed = 1);
    bool has_clip(std::string_view name) const;
    const clip* find_clip(std::string_view name) const;
    // Speed scales the clip's time: 2 plays it in half the time. 0 holds it where it is.
    void set_speed(std::string_view name, float speed);
    float speed(std::string_view name) const;   // 1 for an unknown clip
    float length(std::string_view name) const;  // seconds at speed 1; 0 for an unknown clip
    double time(std::string_view name) const;   // seconds played, wrapped for a looping clip

    // Starts a clip from its beginning at full weight and stops every other.
    void play(std::string_view name);
    // Fades the clip in over `seconds` (from its beginning unless it is already playing)
    // while every other playing clip fades out and then stops.
    void cross_fade(std::string_view name, float seconds);
    void stop(std::string_view name);
    void stop();
    bool is_playing(std::string_view name) const;
    bool is_playing() const;
    // Poses the tree as the clip has it at `time` seconds, at once, without touching playback.
    void sample(std::string_view name, float time);

    void on_start() override;
    void on_update() override;

private:
    struct state {
        std::string name;
        std::shared_ptr<const clip> source;
        float speed = 1;
        bool playing = false;
        double time = 0;
        float weight = 0;
        float fade_from = 0, fade_to = 0, fade_length = 0, fade_elapsed = 0;
        std::vector<handle<object>> targets;  // one per curve, found on first use
        std::vector<bool> missing_reported;
    };
    struct channel {
        object* target;
        int property;
        float weight, value;
    };

    void load_authored();
    state* find(std::string_view name);
    const state* find(std::string_view name) const;
    state* find_or_report(std::string_view name);
    object* target_of(state& s, std::size_t curve);
    void advance(double seconds);
    void apply();

    std::vector<state> states_;
    std::vector<channel> channels_;
    std::vector<std::string> reported_;
    bool loaded_ = false;
};

}  // namespace engine
