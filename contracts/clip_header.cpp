/*
 * Reads a unit's action headers from JSON and decides whether an action loops. read_clip_headers()
 * walks the array and hands each object to read_header(), which fills one header and reports
 * faults without giving up on the rest. The context's pointer is extended before each nested read
 * and put back afterwards, so that an error names the exact element, such as "/2/clips/0" below
 * the starting point.
 */
#include "contracts/clip_header.hpp"

#include <nlohmann/json.hpp>

#include "engine/assets/assets.hpp"
#include "engine/assets/json_read.hpp"

namespace game {

using nlohmann::json;

// An explicit rule wins over the name; only clip_loop::none falls through to the three names that
// loop by default.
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
    // The order must match the values of clip_loop, because the index found is cast straight to
    // the enum: "not_loop" is at 2 and so becomes clip_loop::not_loop.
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
    // Unknown keys are reported but do not stop the reading, so one pass can show several
    // mistakes. A new header field has to be added to this list as well as read below.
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
        // The result is ignored on purpose of flow: on failure the error is already reported and
        // force_loop keeps its earlier value.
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
                // A clip whose asset is missing is reported yet still kept in the list; only an
                // entry that cannot be read as a string is dropped.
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
    // Built aside and moved into out at the end, so input that is not an array leaves the caller's
    // list untouched. Entries that are not objects are skipped, which means that positions in the
    // result can differ from positions in the JSON.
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

}  // namespace game
