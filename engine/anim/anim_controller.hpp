#pragma once
// A small state machine over a clip_animation on the same object: each state plays a clip, and
// transitions move between states on a trigger, on a float parameter's condition, or when the
// state's clip has finished. Transitions are tried in the order written; the first that holds
// is taken, at most one per frame.

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace engine {

class clip_animation;

class anim_controller : public component {
public:
    struct state_def {
        std::string name;
        std::string clip;  // a clip name of the clip_animation
    };
    enum class compare : int { greater, less, greater_equal, less_equal, equal, not_equal };
    struct transition_def {
        std::string from = "*";  // a state name, or "*" for any state
        std::string to;
        // Every condition given must hold; a trigger is used up when its transition is taken.
        std::string trigger;
        std::string parameter;
        compare op = compare::greater;
        float value = 0;
        bool when_done = false;  // the current state's clip is no longer playing
        float fade = 0.1f;       // seconds of cross-fade into the new state's clip
    };
    struct parameter_def {
        std::string name;
        float value = 0;
    };

    std::vector<state_def> states;
    std::vector<transition_def> transitions;
    std::vector<parameter_def> parameters;  // starting values
    std::string initial_state;              // empty: the first state

    void set_float(std::string_view name, float value);
    float get_float(std::string_view name) const;  // 0 for a parameter never set
    void set_trigger(std::string_view name);
    void reset_trigger(std::string_view name);
    bool is_trigger_set(std::string_view name) const;

    const std::string& current_state() const { return current_; }
    // Moves to a state at once, by code; the state's clip restarts when it is the current one.
    // Before the first frame it names the state to start in.
    void go_to(std::string_view state, float fade = 0);

    void on_start() override;
    void on_update() override;

private:
    const state_def* find_state(std::string_view name) const;
    bool holds(const transition_def& t) const;
    void check_names();
    void enter(const state_def& s, float fade);

    std::map<std::string, float, std::less<>> values_;
    std::set<std::string, std::less<>> triggers_;
    std::string current_;
    handle<clip_animation> animation_;
};

}  // namespace engine
