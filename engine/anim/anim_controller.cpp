/*
 * Runs a state machine that picks which clip a clip_animation plays. on_start seeds the
 * parameters, finds the animation and enters the first state; after that on_update takes the first
 * transition that holds() accepts. Both, like go_to, change state through enter(), which records
 * the state and starts its clip. Floats and triggers set by other code wait in values_ and
 * triggers_ until a transition reads them.
 */
#include "engine/anim/anim_controller.hpp"

#include "engine/anim/clip_animation.hpp"
#include "engine/core/object.hpp"
#include "engine/log/log.hpp"

namespace engine {

void anim_controller::set_float(std::string_view name, float value) {
    auto it = values_.find(name);
    if (it == values_.end())
        values_.emplace(std::string(name), value);
    else
        it->second = value;
}

float anim_controller::get_float(std::string_view name) const {
    auto it = values_.find(name);
    if (it != values_.end()) return it->second;
    // Before the first frame the authored starting values are what there is.
    for (const auto& p : parameters)
        if (p.name == name) return p.value;
    return 0;
}

// A set has no counts: setting a trigger twice before it is used gives one transition. It stays
// set across frames until a transition uses it or reset_trigger removes it.
void anim_controller::set_trigger(std::string_view name) { triggers_.emplace(name); }

void anim_controller::reset_trigger(std::string_view name) {
    auto it = triggers_.find(name);
    if (it != triggers_.end()) triggers_.erase(it);
}

bool anim_controller::is_trigger_set(std::string_view name) const {
    return triggers_.find(name) != triggers_.end();
}

const anim_controller::state_def* anim_controller::find_state(std::string_view name) const {
    for (const auto& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

// Only reports the mistakes; the state machine still runs, and enter() and on_update() cope with
// the missing clip or state.
void anim_controller::check_names() {
    for (const auto& s : states)
        if (!animation_->has_clip(s.clip))
            log::error("state \"" + s.name + "\" plays \"" + s.clip +
                           "\", which the clip_animation does not have",
                       this);
    for (const auto& t : transitions) {
        if (t.from != "*" && !find_state(t.from))
            log::error("a transition leaves from \"" + t.from + "\", which is not a state", this);
        if (!find_state(t.to))
            log::error("a transition goes to \"" + t.to + "\", which is not a state", this);
    }
}

void anim_controller::on_start() {
    for (const auto& p : parameters)
        if (values_.find(p.name) == values_.end()) values_.emplace(p.name, p.value);
    animation_ = handle<clip_animation>(owner().get_component<clip_animation>());
    if (!animation_) {
        log::error("anim_controller needs a clip_animation on the same object", this);
        return;
    }
    check_names();
    if (states.empty()) return;
    const state_def* first = initial_state.empty() ? &states.front() : find_state(initial_state);
    if (!first) {
        log::error("the initial state \"" + initial_state + "\" is not a state", this);
        first = &states.front();
    }
    enter(*first, 0);
}

void anim_controller::go_to(std::string_view state, float fade) {
    const state_def* s = find_state(state);
    if (!s) {
        log::error("no state \"" + std::string(state) + "\"", this);
        return;
    }
    // No clip can be played before on_start has found the animation, so the request is kept as the
    // initial state and its fade is dropped.
    if (!started()) {
        initial_state = s->name;
        return;
    }
    enter(*s, fade);
}

void anim_controller::enter(const state_def& s, float fade) {
    bool again = current_ == s.name;
    current_ = s.name;
    clip_animation* a = animation_.get();
    // The state has already changed by now, so transitions go on working from it even when there
    // is no clip to play.
    if (!a || !a->has_clip(s.clip)) return;
    // Entering the current state again plays its clip directly, whatever the fade, since there is
    // no other clip to fade from.
    if (again || fade <= 0)
        a->play(s.clip);
    else
        a->cross_fade(s.clip, fade);
}

bool anim_controller::holds(const transition_def& t) const {
    // An example of the next two checks: a "*" transition to "run" on speed > 0.5 is skipped once
    // "run" is current, but one with a trigger may re-enter "run" and restart its clip.
    if (t.from != "*" && t.from != current_) return false;
    // A condition that keeps holding must not restart the state it leads to every frame.
    if (t.to == current_ && t.trigger.empty()) return false;
    if (!t.trigger.empty() && !is_trigger_set(t.trigger)) return false;
    if (!t.parameter.empty()) {
        float v = get_float(t.parameter);
        bool ok = false;
        switch (t.op) {
            case compare::greater:
                ok = v > t.value;
                break;
            case compare::less:
                ok = v < t.value;
                break;
            case compare::greater_equal:
                ok = v >= t.value;
                break;
            case compare::less_equal:
                ok = v <= t.value;
                break;
            case compare::equal:
                // An exact float comparison: it suits values that are set outright, not sums that
                // carry rounding.
                ok = v == t.value;
                break;
            case compare::not_equal:
                ok = v != t.value;
                break;
        }
        if (!ok) return false;
    }
    // With no animation, or no state under the current name, the clip counts as finished and the
    // transition may go ahead.
    if (t.when_done) {
        const state_def* s = find_state(current_);
        clip_animation* a = animation_.get();
        if (s && a && a->is_playing(s->clip)) return false;
    }
    return true;
}

void anim_controller::on_update() {
    for (const auto& t : transitions) {
        if (!holds(t)) continue;
        const state_def* target = find_state(t.to);
        // A transition to an unknown state is passed over with its trigger still set, so a later
        // transition can use it.
        if (!target) continue;
        // Used up before entering, or the same trigger would fire again on the next frame.
        if (!t.trigger.empty()) reset_trigger(t.trigger);
        enter(*target, t.fade);
        return;
    }
}

}  // namespace engine
