#include "units/clip_player.hpp"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/anim/clip.hpp"
#include "engine/anim/clip_animation.hpp"
#include "engine/assets/json_read.hpp"
#include "engine/core/object.hpp"
#include "engine/log/log.hpp"
#include "engine/time/random.hpp"
#include "game/info.hpp"

namespace game {

using nlohmann::json;

bool clip_header::loop() const {
    switch (force_loop) {
        case clip_loop::loop:
            return true;
        case clip_loop::not_loop:
            return false;
        case clip_loop::none:
            break;
    }
    return name == "move" || name == "idle" || name == "fallen";
}

namespace {

bool read_loop(const json& j, clip_loop& out, engine::load_context& ctx) {
    static const char* names[] = {"none", "loop", "not_loop"};
    std::string s;
    if (!engine::json_read::read(j, s, ctx)) return false;
    for (int i = 0; i < 3; ++i)
        if (s == names[i]) {
            out = static_cast<clip_loop>(i);
            return true;
        }
    ctx.error("unknown looping rule \"" + s + "\" (one of: none, loop, not_loop)");
    return false;
}

void read_header(const json& e, clip_header& h, engine::load_context& ctx) {
    for (auto& [key, value] : e.items())
        if (key != "name" && key != "switch_header" && key != "force_loop" && key != "_speed" &&
            key != "clips")
            ctx.error_at("/" + key, "unknown key \"" + key + "\"");
    engine::json_read::read_member(e, "name", h.name, ctx);
    engine::json_read::read_member(e, "switch_header", h.switch_header, ctx);
    engine::json_read::read_member(e, "_speed", h._speed, ctx);
    if (auto it = e.find("force_loop"); it != e.end()) {
        std::string saved = ctx.pointer;
        ctx.pointer += "/force_loop";
        read_loop(*it, h.force_loop, ctx);
        ctx.pointer = saved;
    }
    if (auto it = e.find("clips"); it != e.end()) {
        if (!it->is_array()) {
            ctx.error_at("/clips", "expected an array, got " + engine::json_read::kind_of(*it));
            return;
        }
        for (std::size_t i = 0; i < it->size(); ++i) {
            std::string saved = ctx.pointer;
            ctx.pointer += "/clips/" + std::to_string(i);
            std::string clip;
            if (engine::json_read::read((*it)[i], clip, ctx)) {
                if (!engine::assets::exists("clips/" + clip))
                    ctx.error("missing asset \"clips/" + clip + "\"");
                h.clips.push_back(std::move(clip));
            }
            ctx.pointer = saved;
        }
    }
}

}  // namespace

void read_clip_headers(clip_header_list& out, const json& j, engine::load_context& ctx) {
    if (!j.is_array()) {
        ctx.error("expected an array, got " + engine::json_read::kind_of(j));
        return;
    }
    clip_header_list headers;
    std::string saved = ctx.pointer;
    for (std::size_t i = 0; i < j.size(); ++i) {
        ctx.pointer = saved + "/" + std::to_string(i);
        if (!j[i].is_object()) {
            ctx.error("expected an object, got " + engine::json_read::kind_of(j[i]));
            continue;
        }
        auto h = std::make_shared<clip_header>();
        read_header(j[i], *h, ctx);
        headers.push_back(std::move(h));
    }
    ctx.pointer = saved;
    out = std::move(headers);
}

clip_header* clip_player::find_header(const std::string& name) const {
    for (auto& h : table)
        if (h && h->name == name) return h.get();
    return nullptr;
}

void clip_player::on_create() {
    _animation = owner().get_component_in_children<engine::clip_animation>(true);
    if (use_default_stickman) {
        const clip_header_list& defaults = info::i().default_stickman;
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
        if (hops > table.size() + 1) {
            engine::log::error("clip headers redirect in a loop at " + clipHeader, this);
            return;
        }
        header = find_header(name);
        if (!header) {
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
        animation.add_clip(clip, std::move(loaded));
    }
    animation.set_speed(clip, header->speed());
    if (_coroAnimationLoop) stop_routine(_coroAnimationLoop);
    _coroAnimationLoop = {};
    if (!header->loop())
        _coroAnimationLoop = start_routine(
            stop_after(_animation, animation.length(clip) / std::fabs(header->speed())));
    animation.cross_fade(clip, 0.25f);
}

}  // namespace game
