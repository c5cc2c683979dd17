#pragma once
// The feedback of contacts and events: an effect plays a pooled sound, kicks the camera or
// rumbles it for a while; a mixer is a named list of effects with a rule for which of them
// fire. Both are plain records authored inside triggers and effect scripts.

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/time/routine.hpp"

namespace engine {
class load_context;
}

namespace game {

enum class mixer_mode : int {
    all = 0,
    random = 1,
    disabled = 2,
    first_index = 3,
    second_index = 4
};

enum class effect_name : int { audio = 0, camera_shock = 1, camera_shock_OverTime = 2 };

struct effect {
    effect_name name = effect_name::audio;
    std::string target;  // the pooled sound, for audio
    // x, y: the shake velocity; z: how long a rumble lasts, in seconds.
    engine::vec3 vars;
    // The rumble this effect started last; reads as not running once it is over.
    engine::routine_handle currentoverTime;

    void apply();
};

struct mixer {
    std::string name;
    mixer_mode mode = mixer_mode::all;
    std::vector<effect> effects;

    void apply();
    // Every mixer called `mixer_name`, in list order; an empty name fires them all.
    static void apply_all(std::vector<mixer>& mixers, const std::string& mixer_name);
};

// Asset readers: {"name": "audio" | "camera_shock" | "camera_shock_OverTime", "target",
// "vars"} and {"name", "mode": "all" | "random" | "disabled" | "first_index" |
// "second_index", "effects": [...]}. Faults go through the context; what was read stays.
void read_effect(effect& out, const nlohmann::json& j, engine::load_context& ctx);
void read_mixer(mixer& out, const nlohmann::json& j, engine::load_context& ctx);
void read_mixers(std::vector<mixer>& out, const nlohmann::json& j, engine::load_context& ctx);

}  // namespace game
