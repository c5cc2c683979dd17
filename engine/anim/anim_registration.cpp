// The animation components' fields as assets write them, and the clip asset check.
#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/anim/anim_controller.hpp"
#include "engine/anim/clip.hpp"
#include "engine/anim/clip_animation.hpp"
#include "engine/anim/register_anim.hpp"
#include "engine/assets/json_read.hpp"
#include "engine/core/registry.hpp"

namespace engine {

using nlohmann::json;

namespace {

// Reads a list of records, one reader call per element with the location following along;
// elements with faults are left out.
template <class T, class F>
void read_records(std::vector<T>& out, const json& j, load_context& ctx, F&& read_one) {
    // A value that is not an array is reported and leaves `out` as it was, while an empty array
    // empties it.
    if (!j.is_array()) {
        ctx.error("expected an array, got " + json_read::kind_of(j));
        return;
    }
    std::vector<T> values;
    std::string saved = ctx.pointer;
    for (std::size_t i = 0; i < j.size(); ++i) {
        ctx.pointer = saved + "/" + std::to_string(i);
        const json& e = j[i];
        if (!e.is_object()) {
            ctx.error("expected an object, got " + json_read::kind_of(e));
            continue;
        }
        T v{};
        // A reader has no return value to signal failure; the error count before and after the
        // call tells instead. Anything it reports, through error or error_at, drops the element,
        // so a state with a misspelled key is left out whole rather than kept without that key.
        int before = ctx.errors();
        read_one(e, v);
        if (ctx.errors() == before) values.push_back(std::move(v));
    }
    // Elements skipped by `continue` leave the pointer at their own index. The next pass rebuilds
    // it from `saved`, and this line puts it back for the caller.
    ctx.pointer = saved;
    out = std::move(values);
}

// Only reports. The raised error count is what makes read_records drop the element.
void unknown_keys(const json& j, std::initializer_list<const char*> known, load_context& ctx) {
    for (auto& item : j.items()) {
        const std::string& key = item.key();
        if (std::none_of(known.begin(), known.end(), [&](const char* k) { return key == k; }))
            ctx.error_at("/" + key, "unknown key \"" + key + "\"");
    }
}

// Reports at the element itself, since there is no member to point at.
void required(const json& j, const char* key, load_context& ctx) {
    if (!j.contains(key)) ctx.error(std::string("needs \"") + key + "\"");
}

void read_clip_list(std::vector<clip_animation::entry>& out, const json& j, load_context& ctx) {
    read_records(out, j, ctx, [&](const json& e, clip_animation::entry& v) {
        unknown_keys(e, {"name", "clip", "speed"}, ctx);
        required(e, "clip", ctx);
        json_read::read_member(e, "clip", v.clip.path, ctx);
        json_read::read_member(e, "speed", v.speed, ctx);
        // Unnamed, a clip goes by the last part of its path: "clips/walk" plays as "walk".
        v.name = v.clip.path.substr(v.clip.path.rfind('/') + 1);
        // Read after the default is set, so that a written name wins. A path without a slash
        // becomes the name as it stands, because rfind gives npos and npos + 1 wraps to 0.
        json_read::read_member(e, "name", v.name, ctx);
        // A missing asset counts as a fault like any other, so the entry does not reach `clips` at
        // all. An empty path is not looked up.
        if (!v.clip.path.empty() && !assets::exists(v.clip.path))
            ctx.error_at("/clip", "missing asset \"" + v.clip.path + "\"");
    });
}

void read_states(std::vector<anim_controller::state_def>& out, const json& j, load_context& ctx) {
    read_records(out, j, ctx, [&](const json& e, anim_controller::state_def& v) {
        unknown_keys(e, {"name", "clip"}, ctx);
        required(e, "name", ctx);
        json_read::read_member(e, "name", v.name, ctx);
        // The clip defaults to the state's own name and must be set before "clip" is read:
        // {"name": "walk"} uses clip "walk", while {"name": "walk", "clip": "stroll"} uses
        // "stroll".
        v.clip = v.name;
        json_read::read_member(e, "clip", v.clip, ctx);
    });
}

// Turns a comparison sign into its enum value. On false the fault has been reported and `out`
// keeps the value it had.
bool read_compare(const json& j, anim_controller::compare& out, load_context& ctx) {
    using c = anim_controller::compare;
    static const std::pair<const char*, c> ops[] = {
        {">", c::greater},     {"<", c::less},   {">=", c::greater_equal},
        {"<=", c::less_equal}, {"==", c::equal}, {"!=", c::not_equal},
    };
    std::string op;
    if (!json_read::read(j, op, ctx)) return false;
    for (auto& [name, value] : ops)
        if (op == name) {
            out = value;
            return true;
        }
    ctx.error("unknown comparison \"" + op + "\" (one of: >, <, >=, <=, ==, !=)");
    return false;
}

void read_transitions(std::vector<anim_controller::transition_def>& out, const json& j,
                      load_context& ctx) {
    read_records(out, j, ctx, [&](const json& e, anim_controller::transition_def& v) {
        unknown_keys(e, {"from", "to", "trigger", "parameter", "op", "value", "when_done", "fade"},
                     ctx);
        required(e, "to", ctx);
        json_read::read_member(e, "from", v.from, ctx);
        json_read::read_member(e, "to", v.to, ctx);
        json_read::read_member(e, "trigger", v.trigger, ctx);
        json_read::read_member(e, "parameter", v.parameter, ctx);
        // read_compare reports at the current location, so "/op" is appended for the call and
        // taken off again. Its result can be ignored: a failure has raised the error count, and
        // read_records drops the transition.
        if (auto it = e.find("op"); it != e.end()) {
            std::string saved = ctx.pointer;
            ctx.pointer += "/op";
            read_compare(*it, v.op, ctx);
            ctx.pointer = saved;
        }
        json_read::read_member(e, "value", v.value, ctx);
        json_read::read_member(e, "when_done", v.when_done, ctx);
        json_read::read_member(e, "fade", v.fade, ctx);
        // Looks at the JSON and not at the fields, because a value equal to the field's default
        // could not be told from one that was left out. {"to": "run", "value": 1} is refused here.
        if (v.parameter.empty() && (e.contains("op") || e.contains("value")))
            ctx.error("\"op\" and \"value\" need a \"parameter\"");
    });
}

void read_parameters(std::vector<anim_controller::parameter_def>& out, const json& j,
                     load_context& ctx) {
    read_records(out, j, ctx, [&](const json& e, anim_controller::parameter_def& v) {
        unknown_keys(e, {"name", "value"}, ctx);
        required(e, "name", ctx);
        json_read::read_member(e, "name", v.name, ctx);
        json_read::read_member(e, "value", v.value, ctx);
    });
}

}  // namespace

// The lists of records need their own reader functions, passed as the last argument of `field`;
// those run with the load context standing at the field, so their reports carry its location. The
// plain fields are given without a reader. A key an author may write must match the string given
// here.
void register_anim_components() {
    auto& r = component_registry::get();
    r.add<clip_animation>("clip_animation")
        .field<std::vector<clip_animation::entry>>("clips", &clip_animation::clips, read_clip_list)
        .field("play_automatically", &clip_animation::play_automatically)
        .field("real_time", &clip_animation::real_time);
    r.add<anim_controller>("anim_controller")
        .field<std::vector<anim_controller::state_def>>("states", &anim_controller::states,
                                                        read_states)
        .field<std::vector<anim_controller::transition_def>>(
            "transitions", &anim_controller::transitions, read_transitions)
        .field<std::vector<anim_controller::parameter_def>>(
            "parameters", &anim_controller::parameters, read_parameters)
        .field("initial_state", &anim_controller::initial_state);
    // From here on assets::check hands paths starting with "clips/" to clip::check, unless a
    // longer matching prefix is registered. Registering the same prefix again replaces the
    // checker, so a repeated call adds no second one.
    assets::add_checker("clips/", [](std::string_view path) { clip::check(path); });
}

}  // namespace engine
