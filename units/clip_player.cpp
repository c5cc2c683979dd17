/*
 * Turns an action name into a running clip. on_create finds the animation and completes the table;
 * playClip then follows redirections to a header, draws one of its clips, loads it if needed and
 * fades over to it. For a header that does not loop it also starts a timed stop, kept in
 * _coroAnimationLoop so that the next action can cancel it.
 */
#include "units/clip_player.hpp"

#include <cmath>
#include <nlohmann/json.hpp>

#include "contracts/info.hpp"
#include "engine/anim/clip.hpp"
#include "engine/anim/clip_animation.hpp"
#include "engine/assets/json_read.hpp"
#include "engine/core/object.hpp"
#include "engine/log/log.hpp"
#include "engine/time/random.hpp"

namespace game {

using nlohmann::json;

clip_header* clip_player::find_header(const std::string& name) const {
    for (auto& h : table)
        if (h && h->name == name) return h.get();
    return nullptr;
}

void clip_player::on_create() {
    _animation = owner().get_component_in_children<engine::clip_animation>(true);
    if (use_default_stickman) {
        const clip_header_list& defaults = info::i().default_stickman;
        // Defaults go in front and find_header takes the first match, so a default wins over an
        // authored header of the same name.
        table.insert(table.begin(), defaults.begin(), defaults.end());
    }
}

void clip_player::on_enable() {
    if (auto* a = _animation.get()) a->set_enabled(true);
}

void clip_player::on_disable() {
    if (auto* a = _animation.get()) a->set_enabled(false);
}

namespace {

// Holds a handle, not a pointer, because the animation may be destroyed during the wait.
engine::routine stop_after(engine::handle<engine::clip_animation> animation, double wait) {
    co_await engine::seconds(wait);
    if (auto* a = animation.get()) a->stop();
}

}  // namespace

void clip_player::playClip(const std::string& clipHeader) {
    std::string name = clipHeader;
    clip_header* header = nullptr;
    // Each hop lands on a header of the table; more hops than headers means a loop.
    for (std::size_t hops = 0;; ++hops) {
        engine::clip_animation* animation = _animation.get();
        if (!animation || table.empty()) return;
        // With 3 headers the loop gives up when hops reaches 5. The step from "reach" to "idle"
        // counts as a hop too.
        if (hops > table.size() + 1) {
            engine::log::error("clip headers redirect in a loop at " + clipHeader, this);
            return;
        }
        header = find_header(name);
        if (!header) {
            // A unit without a "reach" header falls back to "idle" with no error logged.
            if (name == "reach") {
                name = "idle";
                continue;
            }
            engine::log::error("no clip header " + name, this);
            return;
        }
        if (header->switch_header.empty()) break;
        name = header->switch_header;
    }
    if (header->clips.empty()) return;
    engine::clip_animation& animation = *_animation;
    const std::string& clip = header->clips[static_cast<std::size_t>(
        engine::random::range(0, static_cast<int>(header->clips.size())))];
    if (!animation.has_clip(clip)) {
        const std::string path = "clips/" + clip;
        auto loaded = engine::assets::exists(path) ? engine::clip::load(path) : nullptr;
        if (!loaded) {
            engine::log::error("no clip " + clip + " by " + header->name, this);
            return;
        }
        // Added under its name, so has_clip finds it next time and nothing is loaded again.
        animation.add_clip(clip, std::move(loaded));
    }
    animation.set_speed(clip, header->speed());
    // A stop still pending from the previous one-shot would otherwise cut the new clip short.
    if (_coroAnimationLoop) stop_routine(_coroAnimationLoop);
    _coroAnimationLoop = {};
    // The speed's sign is dropped to keep the wait positive: a clip of 1.2 seconds at speed -2 is
    // stopped after 0.6.
    if (!header->loop())
        _coroAnimationLoop = start_routine(
            stop_after(_animation, animation.length(clip) / std::fabs(header->speed())));
    animation.cross_fade(clip, 0.25f);
}

}  // namespace game
