/*
 * Turns JSON clip records into curves and applies those curves to a tree of objects. Loading goes
 * from the cache to the asset record, then through parse, which reads curves and their keys and
 * reports faults at their place in the JSON. Playing takes two steps: local_time() maps elapsed
 * seconds into the clip, and sample() evaluates the curves at that time and writes the values to
 * the objects found by path. Sampling relies on the time order of keys that the reader enforces.
 * Loaded clips are shared and const, so they hold no playback state.
 */
#include "engine/anim/clip.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/anim/alpha_target.hpp"
#include "engine/assets/json_read.hpp"
#include "engine/core/context.hpp"
#include "engine/core/object.hpp"

namespace engine {

using nlohmann::json;

namespace {

// The reader accepts just the properties listed here, and its error message names them in this
// order; a new enum value must be added here as well as in name_of().
constexpr clip_property all_properties[] = {
    clip_property::x,       clip_property::y,       clip_property::rotation, clip_property::scale,
    clip_property::scale_x, clip_property::scale_y, clip_property::active,   clip_property::alpha,
};

// Appends to the context's JSON location for as long as it lives.
class at {
public:
    // Nested scopes build up one location: "/curves/2", then "/keys/0", then "/1" makes
    // "/curves/2/keys/0/1".
    at(load_context& ctx, const std::string& sub) : ctx_(ctx), saved_(ctx.pointer) {
        ctx.pointer += sub;
    }
    // Restores the whole saved text, so nested scopes must end in reverse order of their creation,
    // as block scoping ensures.
    ~at() { ctx_.pointer = saved_; }
    // A copy would put the location back when it died, while the first scope was still in use.
    at(const at&) = delete;
    at& operator=(const at&) = delete;

private:
    load_context& ctx_;
    std::string saved_;
};

// %g gives at most six significant digits, so 0.5 prints as "0.5" and the buffer has room to
// spare.
std::string text(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(v));
    return buffer;
}

bool only_known_keys(const json& j, std::initializer_list<const char*> known, load_context& ctx) {
    bool ok = true;
    // Goes on after the first unknown key, so one run reports them all.
    for (auto& item : j.items()) {
        const std::string& key = item.key();
        if (std::none_of(known.begin(), known.end(), [&](const char* k) { return key == k; })) {
            ctx.error_at("/" + key, "unknown key \"" + key + "\"");
            ok = false;
        }
    }
    return ok;
}

bool read_key(const json& j, clip_key& out, load_context& ctx) {
    // Lets an author write true or false for a value: [0.5, true] becomes time 0.5, value 1.
    auto number = [&](const json& v, float& f) {
        if (v.is_boolean()) {
            f = v.get<bool>() ? 1.0f : 0.0f;
            return true;
        }
        return json_read::read(v, f, ctx);
    };
    if (j.is_array() && j.size() == 2) {
        {
            // The inner block ends this location before "/1" is added; without it a fault in the
            // value would be reported under "/0/1".
            at a(ctx, "/0");
            if (!json_read::read(j[0], out.time, ctx)) return false;
        }
        at a(ctx, "/1");
        return number(j[1], out.value);
    }
    if (j.is_object()) {
        if (!only_known_keys(j, {"time", "value"}, ctx)) return false;
        // Must come before the read of "value" below, because operator[] on a const json object
        // has undefined behaviour for a missing key.
        if (!j.contains("time") || !j.contains("value")) {
            ctx.error("a key needs a \"time\" and a \"value\"");
            return false;
        }
        if (!json_read::read_member(j, "time", out.time, ctx)) return false;
        at a(ctx, "/value");
        return number(j["value"], out.value);
    }
    ctx.error("expected a key [time, value] or {\"time\", \"value\"}, got " +
              json_read::kind_of(j));
    return false;
}

bool read_property_name(const json& j, clip_property& out, load_context& ctx) {
    std::string name;
    if (!json_read::read(j, name, ctx)) return false;
    // Collects the names passed over, so that when nothing matches the list is complete for the
    // message.
    std::string names;
    for (clip_property p : all_properties) {
        if (name == name_of(p)) {
            out = p;
            return true;
        }
        names += std::string(names.empty() ? "" : ", ") + name_of(p);
    }
    ctx.error("unknown property \"" + name + "\" (one of: " + names + ")");
    return false;
}

// One curve, or false with its first fault reported.
bool read_curve(const json& j, clip_curve& out, load_context& ctx) {
    if (!j.is_object()) {
        ctx.error("expected a curve object, got " + json_read::kind_of(j));
        return false;
    }
    // Stricter than the clip's top level: an unknown key here rejects the curve, while parse()
    // reports one there and carries on.
    if (!only_known_keys(j, {"path", "property", "interpolation", "keys"}, ctx)) return false;
    if (!json_read::read_member(j, "path", out.path, ctx)) return false;
    if (!j.contains("property")) {
        ctx.error("a curve needs a \"property\"");
        return false;
    }
    {
        at a(ctx, "/property");
        if (!read_property_name(j["property"], out.property, ctx)) return false;
    }
    // Switching something on or off half way between keys would surprise an author.
    out.interpolation = out.property == clip_property::active ? clip_interpolation::step
                                                              : clip_interpolation::linear;
    // An explicit mode overrides the default, even for active. A linear active curve from 0 at 0 s
    // to 1 at 1 s then switches on at 0.5 s, where write_property() has its threshold.
    if (auto it = j.find("interpolation"); it != j.end()) {
        at a(ctx, "/interpolation");
        std::string mode;
        if (!json_read::read(*it, mode, ctx)) return false;
        if (mode == "linear") {
            out.interpolation = clip_interpolation::linear;
        } else if (mode == "step") {
            out.interpolation = clip_interpolation::step;
        } else {
            ctx.error("unknown interpolation \"" + mode + "\" (one of: linear, step)");
            return false;
        }
    }
    auto keys = j.find("keys");
    if (keys == j.end() || !keys->is_array() || keys->empty()) {
        // A missing array has no location of its own, so the fault is reported at the curve
        // itself.
        at a(ctx, keys == j.end() ? "" : "/keys");
        ctx.error("a curve needs a non-empty \"keys\" array");
        return false;
    }
    for (std::size_t i = 0; i < keys->size(); ++i) {
        at a(ctx, "/keys/" + std::to_string(i));
        clip_key k;
        if (!read_key((*keys)[i], k, ctx)) return false;
        if (k.time < 0) {
            ctx.error("key time " + text(k.time) + " is negative");
            return false;
        }
        // Equal times are allowed and make a jump: between other keys, values 2 and 5 both at time
        // 1 lead up to 2 and give 5 from time 1 on.
        if (!out.keys.empty() && k.time < out.keys.back().time) {
            ctx.error("keys must be in time order: " + text(k.time) + " comes after " +
                      text(out.keys.back().time));
            return false;
        }
        out.keys.push_back(k);
    }
    return true;
}

// Returns nullptr just when the root is not an object. Otherwise faults are reported and the clip
// is returned with the curves that could be read.
std::shared_ptr<clip> parse(std::string_view path, const json& doc, load_context& ctx) {
    if (!doc.is_object()) {
        ctx.error("expected a clip object, got " + json_read::kind_of(doc));
        return nullptr;
    }
    auto c = std::make_shared<clip>();
    c->path = std::string(path);
    only_known_keys(doc, {"length", "loop", "curves"}, ctx);
    json_read::read_member(doc, "loop", c->loop, ctx);
    bool has_length =
        doc.contains("length") && json_read::read_member(doc, "length", c->length, ctx);
    // A negative length is treated as if none were given, so the end of the curves decides it
    // below.
    if (has_length && c->length < 0) {
        ctx.error_at("/length", "the length must not be negative");
        has_length = false;
        c->length = 0;
    }
    auto curves = doc.find("curves");
    if (curves == doc.end() || !curves->is_array()) {
        ctx.error_at(curves == doc.end() ? "" : "/curves", "a clip needs a \"curves\" array");
        return c;
    }
    float last_key = 0;
    for (std::size_t i = 0; i < curves->size(); ++i) {
        at a(ctx, "/curves/" + std::to_string(i));
        clip_curve curve;
        // The fault is already reported; skipping just this curve lets the others load and show
        // their own faults.
        if (!read_curve((*curves)[i], curve, ctx)) continue;
        float end = curve.keys.back().time;
        // Keys are in time order, so checking the last one covers the curve. The small margin
        // absorbs float rounding: with length 1, a key at 1.5 drops the curve.
        if (has_length && end > c->length + 1e-6f) {
            ctx.error_at("/keys/" + std::to_string(curve.keys.size() - 1),
                         "key time " + text(end) + " is past the clip's length " + text(c->length));
            continue;
        }
        last_key = std::max(last_key, end);
        c->curves.push_back(std::move(curve));
    }
    // Without a usable length the clip ends with its latest key: curves ending at 0.5 and 1.25
    // give 1.25.
    if (!has_length) c->length = last_key;
    return c;
}

// Used for messages, not as the cache key: "ui/pop" becomes "assets/ui/pop.json".
std::string display_name(std::string_view path) { return "assets/" + std::string(path) + ".json"; }

}  // namespace

// These strings are also the names the reader matches in clip records, so changing one makes
// records that use it fail to load.
const char* name_of(clip_property p) {
    switch (p) {
        case clip_property::x:
            return "x";
        case clip_property::y:
            return "y";
        case clip_property::rotation:
            return "rotation";
        case clip_property::scale:
            return "scale";
        case clip_property::scale_x:
            return "scale_x";
        case clip_property::scale_y:
            return "scale_y";
        case clip_property::active:
            return "active";
        case clip_property::alpha:
            return "alpha";
    }
    return "?";
}

float read_property(const object& o, clip_property p) {
    switch (p) {
        case clip_property::x:
            return o.local_position().x;
        case clip_property::y:
            return o.local_position().y;
        case clip_property::rotation:
            return o.local_rotation();
        // A uniform scale reads back as x alone, though writing it sets both x and y.
        case clip_property::scale:
        case clip_property::scale_x:
            return o.local_scale().x;
        case clip_property::scale_y:
            return o.local_scale().y;
        case clip_property::active:
            return o.active_self() ? 1.0f : 0.0f;
        case clip_property::alpha:
            // Reads the first drawn component found, whereas writing fades all of them; an object
            // without one counts as opaque.
            if (auto* t = o.get_component<alpha_target>()) return t->alpha();
            return 1;
    }
    return 0;
}

void write_property(object& o, clip_property p, float value) {
    // Position and scale are set as whole vectors, so the current one is read first and the
    // untouched components are written back.
    vec3 v;
    switch (p) {
        case clip_property::x:
            v = o.local_position();
            v.x = value;
            o.set_local_position(v);
            break;
        case clip_property::y:
            v = o.local_position();
            v.y = value;
            o.set_local_position(v);
            break;
        case clip_property::rotation:
            o.set_local_rotation(value);
            break;
        case clip_property::scale:
            v = o.local_scale();
            o.set_local_scale(vec3{value, value, v.z});
            break;
        case clip_property::scale_x:
            v = o.local_scale();
            v.x = value;
            o.set_local_scale(v);
            break;
        case clip_property::scale_y:
            v = o.local_scale();
            v.y = value;
            o.set_local_scale(v);
            break;
        case clip_property::active:
            o.set_active(value >= 0.5f);
            // Curves carry floats, so 0.5 and above means on.
            break;
        case clip_property::alpha:
            for (auto* t : o.get_components<alpha_target>()) t->set_alpha(value);
            break;
    }
}

// Holds the first value before the first key and the last value after the last one. Between keys
// (1, 10) and (3, 20), time 1.5 gives 12.5 when linear and 10 when stepped.
float clip_curve::sample(float time) const {
    if (keys.empty()) return 0;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Finds the first key later than time. The two returns above guarantee that it is neither the
    // first key nor the end, so next - 1 and *next are both valid.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const clip_key& k) { return t < k.time; });
    const clip_key& b = *next;
    const clip_key& a = *(next - 1);
    if (interpolation == clip_interpolation::step) return a.value;
    float span = b.time - a.time;
    return span > 0 ? lerp(a.value, b.value, (time - a.time) / span) : b.value;
}

float clip::local_time(double seconds) const {
    // Also keeps a zero length away from fmod, which would give NaN.
    if (length <= 0) return 0;
    if (loop) {
        // Wraps in double so that long running times keep their precision. fmod keeps the sign,
        // hence the correction: with length 2, 5 s gives 1 and -0.5 s gives 1.5.
        double t = std::fmod(seconds, static_cast<double>(length));
        return static_cast<float>(t < 0 ? t + length : t);
    }
    return static_cast<float>(std::clamp(seconds, 0.0, static_cast<double>(length)));
}

// Takes time as it is, without wrapping, so callers pass the result of local_time(). Curves apply
// in stored order, so a later one wins where two set the same value, such as scale followed by
// scale_x. A path that finds no object is skipped.
void clip::sample(object& root, float time) const {
    for (const auto& c : curves)
        if (object* target = root.find(c.path)) write_property(*target, c.property, c.sample(time));
}

namespace {
// The engine context's clips, keyed by file, so a test that points the asset root elsewhere
// never sees a stale clip.
struct clip_cache {
    std::map<std::string, std::shared_ptr<const clip>, std::less<>> by_file;
};
}  // namespace

std::shared_ptr<const clip> clip::load(std::string_view path) {
    auto* cache = &context::current().part<clip_cache>().by_file;
    std::string key = assets::file_of(path).string();
    if (auto it = cache->find(key); it != cache->end()) return it->second;
    // Stays null when there is no record or its root is not an object. Null is cached too, so
    // later loads of that file neither parse nor report again.
    std::shared_ptr<const clip> result;
    if (const json* doc = assets::record(path)) {
        load_context ctx(display_name(path));
        result = parse(path, *doc, ctx);
    }
    (*cache)[key] = result;
    return result;
}

// Parses anew, past the cache, and drops the result, so faults are reported even for a clip that
// is already loaded.
void clip::check(std::string_view path) {
    if (const json* doc = assets::record(path)) {
        load_context ctx(display_name(path));
        parse(path, *doc, ctx);
    }
}

}  // namespace engine
