/*
 * Reads icon assets into lists of shapes and paints them in a square fitted to the component's
 * rect. Drawing asks for the shapes by path; the first request parses the JSON and stores the
 * result in a cache held by the engine's context, and later ones reuse it. Parsing reports faults
 * through a load context whose pointer names the spot in the document, so the readers move the
 * pointer as they descend and put it back afterwards. A shape that fails to read is left out,
 * which lets the drawing code rely on the number of points each kind needs.
 */
#include "ui/ui_icon.hpp"

#include <map>
#include <nlohmann/json.hpp>

#include "engine/assets/json_read.hpp"
#include "engine/core/context.hpp"
#include "engine/log/log.hpp"
#include "engine/render/painter.hpp"

namespace game {

namespace {

using nlohmann::json;
namespace jr = engine::json_read;

// Points are appended to `out` as they are read, so after a failure it may hold the ones before
// the bad entry. An empty array counts as a fault. The pointer is restored on both ways out, since
// the caller goes on using the context.
bool read_points(const json& j, std::vector<engine::vec2>& out, engine::load_context& ctx) {
    if (!j.is_array() || j.empty()) {
        ctx.error("expected a list of points, got " + jr::kind_of(j));
        return false;
    }
    std::string saved = ctx.pointer;
    for (std::size_t i = 0; i < j.size(); ++i) {
        ctx.pointer = saved + "/" + std::to_string(i);
        engine::vec2 v;
        if (!jr::read(j[i], v, ctx)) {
            ctx.pointer = saved;
            return false;
        }
        out.push_back(v);
    }
    ctx.pointer = saved;
    return true;
}

// For members that must be present: absence is reported here, while a plain read_member is used
// where the default already in `out` may stand.
template <class T>
bool need(const json& j, const char* key, T& out, engine::load_context& ctx) {
    if (!j.contains(key)) {
        ctx.error(std::string("needs \"") + key + "\"");
        return false;
    }
    return jr::read_member(j, key, out, ctx);
}

bool read_shape(const json& j, icon_shape& s, engine::load_context& ctx) {
    if (!j.is_object()) {
        ctx.error("expected an object, got " + jr::kind_of(j));
        return false;
    }
    std::string kind;
    if (!need(j, "kind", kind, ctx)) return false;
    if (!jr::read_member(j, "color", s.color, ctx)) return false;
    // Kept because the points are read one level deeper, and faults found after them must again be
    // reported against the shape itself.
    std::string saved = ctx.pointer;
    bool ok = true;
    if (kind == "polygon" || kind == "line") {
        s.kind = kind == "polygon" ? icon_shape::kind_t::polygon : icon_shape::kind_t::line;
        ctx.pointer += "/points";
        ok = j.contains("points") ? read_points(j["points"], s.points, ctx)
                                  : (ctx.error("needs \"points\""), false);
        ctx.pointer = saved;
        if (kind == "polygon" && ok && s.points.size() < 3) {
            ctx.error("a polygon needs at least three points");
            ok = false;
        }
        if (kind == "line") {
            // The width a line gets when the asset gives none, as a share of the square's side.
            s.size = 0.08f;
            ok = ok && jr::read_member(j, "width", s.size, ctx) &&
                 jr::read_member(j, "closed", s.closed, ctx);
        }
    } else if (kind == "ellipse") {
        s.kind = icon_shape::kind_t::ellipse;
        engine::vec2 c, r;
        ok = need(j, "center", c, ctx) && need(j, "radii", r, ctx);
        // Two entries in a fixed order, centre then radii, which the drawing code reads back by
        // index. They are set even if a read failed, but then the shape is dropped by the caller.
        s.points = {c, r};
    } else if (kind == "rect") {
        s.kind = icon_shape::kind_t::rect;
        engine::vec2 lo, hi;
        ok = need(j, "min", lo, ctx) && need(j, "max", hi, ctx) &&
             jr::read_member(j, "radius", s.size, ctx);
        s.points = {lo, hi};
    } else {
        ctx.error_at("/kind",
                     "unknown shape \"" + kind + "\" (one of: polygon, ellipse, rect, line)");
        ok = false;
    }
    return ok;
}

// Faults in one shape do not stop the rest: with three shapes of which the second is bad, the
// first and third are returned. A missing asset or one without a shapes array gives an empty list.
std::vector<icon_shape> read_icon(std::string_view path) {
    std::vector<icon_shape> out;
    engine::load_context ctx("assets/" + std::string(path) + ".json");
    const json* doc = engine::assets::exists(path) ? engine::assets::record(path) : nullptr;
    if (!doc) {
        ctx.error("missing icon \"" + std::string(path) + "\"");
        return out;
    }
    if (!doc->is_object() || !doc->contains("shapes") || !(*doc)["shapes"].is_array()) {
        ctx.error("an icon is {\"shapes\": [...]}");
        return out;
    }
    const json& shapes = (*doc)["shapes"];
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        // Set afresh for each shape, so a fault in the second one is reported under "/shapes/1".
        ctx.pointer = "/shapes/" + std::to_string(i);
        icon_shape s;
        if (read_shape(shapes[i], s, ctx)) out.push_back(std::move(s));
    }
    return out;
}

// The pictures read, by path: a cache of the run's assets, kept in the engine's context with its
// other caches.
struct icon_cache {
    std::map<std::string, std::vector<icon_shape>, std::less<>> shapes;
};
// The transparent comparator allows a lookup by string_view without building a string first.
std::map<std::string, std::vector<icon_shape>, std::less<>>& cache() {
    return engine::context::current().part<icon_cache>().shapes;
}

}  // namespace

const std::vector<icon_shape>& ui_icon::shapes_of(std::string_view path) {
    auto& c = cache();
    if (auto it = c.find(path); it != c.end()) return it->second;
    // An empty result is stored as well, so a broken icon is not parsed and reported again on each
    // frame. Map entries do not move when others are added, so the returned reference holds until
    // the cache is cleared.
    return c.emplace(std::string(path), read_icon(path)).first->second;
}

// Reads past the cache, so faults are reported even for an icon that was already loaded; the
// shapes are discarded.
void ui_icon::check(std::string_view path) { read_icon(path); }

void ui_icon::forget_cache() { cache().clear(); }

void ui_icon::build_ui(engine::painter& p, const engine::ui_frame& f) {
    if (picture.empty() || color.a <= 0) return;
    const engine::rect& r = f.area;
    float side = std::min(r.size.x, r.size.y);
    if (side <= 0) return;
    // In an area from (0, 0) of size 200 by 100 the side is 100 and the origin (50, 0), so the
    // icon point (1, 1) lands on (150, 100).
    engine::vec2 origin = r.centre() - engine::vec2{side, side} * 0.5f;
    auto at = [&](engine::vec2 v) { return origin + v * side; };
    for (const icon_shape& s : shapes_of(picture)) {
        // The two colours are multiplied, so a white shape takes the component's colour unchanged,
        // and its alpha fades the whole picture.
        engine::color c = s.color * color;
        switch (s.kind) {
            case icon_shape::kind_t::polygon: {
                std::vector<engine::vec2> pts;
                pts.reserve(s.points.size());
                for (auto v : s.points) pts.push_back(at(v));
                p.polygon(pts, c);
                break;
            }
            case icon_shape::kind_t::line: {
                std::vector<engine::vec2> pts;
                for (auto v : s.points) pts.push_back(at(v));
                // Widths, radii and corner sizes scale with the side but take no origin, being
                // lengths: 0.08 on a side of 100 is 8.
                p.polyline(pts, s.size * side, c, s.closed);
                break;
            }
            case icon_shape::kind_t::ellipse:
                p.ellipse(at(s.points[0]), s.points[1] * side, c);
                break;
            case icon_shape::kind_t::rect:
                if (s.size > 0)
                    p.rounded_rect(at(s.points[0]), at(s.points[1]), s.size * side, c);
                else
                    p.rect(at(s.points[0]), at(s.points[1]), c);
                break;
        }
    }
}

}  // namespace game
