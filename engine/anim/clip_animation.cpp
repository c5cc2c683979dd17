/*
 * Plays named clips on the object tree below the owner. Authored entries become states the first
 * time one is needed, and clips added by code join the same list. Each frame on_update picks the
 * clock and advance moves the time and fade weight of the playing states, then apply writes the
 * pose, and only then are finished clips stopped. With one clip at full weight the values are
 * written directly; otherwise they are summed per object and property and blended by weight.
 */
#include "engine/anim/clip_animation.hpp"

#include <algorithm>

#include "engine/anim/clip.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scene.hpp"
#include "engine/log/log.hpp"

namespace engine {

namespace {
// A clip played backwards starts at its end; from 0 it would count as ended on the first frame.
double start_time(const clip& c, float speed) { return speed < 0 ? c.length : 0.0; }
}  // namespace

void clip_animation::load_authored() {
    if (loaded_) return;
    // Must be set before the loop: add_clip calls load_authored again, and without the flag the
    // two would call each other endlessly.
    loaded_ = true;
    for (const auto& e : clips) {
        // A missing or broken asset has been reported by the loader; the clip is left out.
        if (auto c = clip::load(e.clip.path)) add_clip(e.name, std::move(c), e.speed);
    }
}

void clip_animation::add_clip(std::string name, std::shared_ptr<const clip> c, float speed) {
    // The authored clips go in first, so that one added by code under the same name replaces the
    // authored one and not the other way round.
    load_authored();
    if (!c) return;
    state* s = find(name);
    if (!s) {
        // Growing the vector may move the states, so a state pointer obtained earlier must not be
        // used after a clip is added.
        states_.emplace_back();
        s = &states_.back();
        s->name = std::move(name);
    }
    s->source = std::move(c);
    s->speed = speed;
    // Both lists are indexed by curve, so they are rebuilt to fit the new clip. Playing, time and
    // weight are left alone: a replaced clip that was playing goes on with the new curves.
    s->targets.assign(s->source->curves.size(), handle<object>{});
    s->missing_reported.assign(s->source->curves.size(), false);
}

// Does not load the authored list itself; callers do so first. add_clip relies on finding only
// what is there.
clip_animation::state* clip_animation::find(std::string_view name) {
    for (auto& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

const clip_animation::state* clip_animation::find(std::string_view name) const {
    // Queries may come before on_start, so the authored list is loaded here on demand, even from a
    // const method.
    const_cast<clip_animation*>(this)->load_authored();
    for (auto& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

clip_animation::state* clip_animation::find_or_report(std::string_view name) {
    load_authored();
    if (state* s = find(name)) return s;
    // Game code may ask every frame; once is enough to find the fault.
    if (std::find(reported_.begin(), reported_.end(), name) == reported_.end()) {
        reported_.emplace_back(name);
        log::error("no clip \"" + std::string(name) + "\"", this);
    }
    return nullptr;
}

bool clip_animation::has_clip(std::string_view name) const { return find(name) != nullptr; }

const clip* clip_animation::find_clip(std::string_view name) const {
    const state* s = find(name);
    return s ? s->source.get() : nullptr;
}

void clip_animation::set_speed(std::string_view name, float speed) {
    if (state* s = find_or_report(name)) s->speed = speed;
}

float clip_animation::speed(std::string_view name) const {
    const state* s = find(name);
    return s ? s->speed : 1.0f;
}

float clip_animation::length(std::string_view name) const {
    const state* s = find(name);
    return s ? s->source->length : 0.0f;
}

double clip_animation::time(std::string_view name) const {
    const state* s = find(name);
    if (!s) return 0;
    // The stored time of a looping clip keeps growing: after 5 seconds of a clip of length 2 this
    // gives 1.
    return s->source->loop ? s->source->local_time(s->time) : s->time;
}

void clip_animation::play(std::string_view name) {
    state* s = find_or_report(name);
    // An unknown name leaves whatever is playing untouched.
    if (!s) return;
    // Includes the chosen clip itself, so a fade it was still in is cancelled and cannot pull its
    // weight away from 1.
    for (auto& other : states_) {
        other.playing = false;
        other.weight = 0;
        other.fade_length = 0;
    }
    s->playing = true;
    s->time = start_time(*s->source, s->speed);
    s->weight = 1;
}

void clip_animation::cross_fade(std::string_view name, float seconds) {
    if (seconds <= 0) {
        play(name);
        return;
    }
    state* s = find_or_report(name);
    if (!s) return;
    // Starts from the present weight, not from 0 or 1, so a fade can be interrupted without a
    // jump: a clip that had reached 0.6 goes down from 0.6.
    auto fade = [seconds](state& st, float to) {
        st.fade_from = st.weight;
        st.fade_to = to;
        st.fade_length = seconds;
        st.fade_elapsed = 0;
    };
    for (auto& other : states_)
        if (&other != s && other.playing) fade(other, 0);
    // A clip already playing keeps its time and weight and is only steered towards 1.
    if (!s->playing) {
        s->playing = true;
        s->time = start_time(*s->source, s->speed);
        s->weight = 0;
    }
    fade(*s, 1);
}

void clip_animation::stop(std::string_view name) {
    if (state* s = find_or_report(name)) {
        s->playing = false;
        s->weight = 0;
    }
}

void clip_animation::stop() {
    for (auto& s : states_) {
        s.playing = false;
        s.weight = 0;
    }
}

bool clip_animation::is_playing(std::string_view name) const {
    const state* s = find(name);
    return s && s->playing;
}

bool clip_animation::is_playing() const {
    return std::any_of(states_.begin(), states_.end(), [](const state& s) { return s.playing; });
}

// The time is mapped into the clip first, so one past the end is wrapped or held.
void clip_animation::sample(std::string_view name, float time) {
    if (state* s = find_or_report(name)) s->source->sample(owner(), s->source->local_time(time));
}

void clip_animation::on_start() {
    load_authored();
    if (!play_automatically.empty()) play(play_automatically);
}

void clip_animation::on_update() {
    const game_clock& c = owner_scene().clock();
    advance(real_time ? c.unscaled_delta() : c.delta());
}

object* clip_animation::target_of(state& s, std::size_t curve) {
    // The path search runs only while the handle gives no object, so a target that appears later
    // is still picked up. The warning comes once per curve, although the search repeats each
    // frame.
    if (object* o = s.targets[curve].get()) return o;
    const std::string& path = s.source->curves[curve].path;
    object* o = owner().find(path);
    if (o) {
        s.targets[curve] = handle<object>(o);
    } else if (!s.missing_reported[curve]) {
        s.missing_reported[curve] = true;
        log::warning("clip \"" + s.name + "\" has no object \"" + path + "\" to animate", this);
    }
    return o;
}

void clip_animation::advance(double seconds) {
    bool any = false;
    for (auto& s : states_) {
        if (!s.playing) continue;
        any = true;
        s.time += seconds * s.speed;
        if (s.fade_length > 0) {
            // Fades run on the unscaled frame time: a fade of 0.5 seconds takes as long for a clip
            // at speed 2 as at speed 1.
            s.fade_elapsed += static_cast<float>(seconds);
            float k = clamp01(s.fade_elapsed / s.fade_length);
            s.weight = lerp(s.fade_from, s.fade_to, k);
            if (k >= 1) s.fade_length = 0;
        }
    }
    if (!any) return;
    apply();
    // Comes after apply so that the last pose is shown. A clip of length 1 at 0.95 moved by 0.1
    // reaches 1.05, is posed at 1, and is then set to 1 and stopped.
    for (auto& s : states_) {
        if (!s.playing) continue;
        const clip& c = *s.source;
        bool ended = !c.loop && (s.speed >= 0 ? s.time >= c.length : s.time <= 0);
        // The fade length keeps a clip that has just begun fading in, with weight still 0, from
        // being taken for one that has faded out.
        bool faded_out = s.fade_length <= 0 && s.weight <= 0;
        if (ended) s.time = std::clamp(s.time, 0.0, static_cast<double>(c.length));
        if (ended || faded_out) s.playing = false;
    }
}

// Each property hears every playing clip by its weight; whatever weight is missing (a clip
// fading in over a pose no clip drives) is made up by the value the property has now.
void clip_animation::apply() {
    // Most of the time one clip plays alone at full weight: nothing to blend.
    state* alone = nullptr;
    int heard = 0;
    for (auto& s : states_)
        if (s.playing && s.weight > 0) {
            alone = &s;
            ++heard;
        }
    if (heard == 1 && alone->weight >= 1) {
        const clip& c = *alone->source;
        float t = c.local_time(alone->time);
        for (std::size_t i = 0; i < c.curves.size(); ++i)
            if (object* target = target_of(*alone, i))
                write_property(*target, c.curves[i].property, c.curves[i].sample(t));
        return;
    }
    // A member rather than a local, so its memory is reused from frame to frame.
    channels_.clear();
    for (auto& s : states_) {
        if (!s.playing || s.weight <= 0) continue;
        const clip& c = *s.source;
        float t = c.local_time(s.time);
        for (std::size_t i = 0; i < c.curves.size(); ++i) {
            object* target = target_of(s, i);
            if (!target) continue;
            int property = static_cast<int>(c.curves[i].property);
            float v = c.curves[i].sample(t);
            auto ch = std::find_if(channels_.begin(), channels_.end(), [&](const channel& x) {
                return x.target == target && x.property == property;
            });
            if (ch == channels_.end())
                channels_.push_back({target, property, s.weight, s.weight * v});
            else {
                ch->weight += s.weight;
                ch->value += s.weight * v;
            }
        }
    }
    // Weights 0.25 and 0.75 with values 4 and 8 sum to 1 and give 7. A lone clip at 0.25 with
    // value 8, over a present value of 4, gives 2 + 0.75 * 4 = 5. Sums above 1 are divided back,
    // so they do not overshoot.
    for (const auto& ch : channels_) {
        auto property = static_cast<clip_property>(ch.property);
        float value = ch.weight >= 1 - 1e-6f
                          ? ch.value / ch.weight
                          : ch.value + (1 - ch.weight) * read_property(*ch.target, property);
        write_property(*ch.target, property, value);
    }
}

}  // namespace engine
