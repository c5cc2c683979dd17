/*
 * Turns parsed JSON values into engine values, checking before it converts. Each reader tests the
 * JSON kind first, then the range where the target type is narrower, and assigns its output as the
 * last step, so a failed read leaves the caller's default in place. The vector readers and the
 * array form of colours share one routine that fills a local buffer.
 */
#include "engine/assets/json_read.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace engine::json_read {

using nlohmann::json;

std::string kind_of(const json& j) {
    switch (j.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "a boolean";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float:
            return "a number";
        case json::value_t::string:
            return "a string";
        case json::value_t::array:
            return "an array";
        case json::value_t::object:
            return "an object";
        // The JSON library's binary and discarded values land here.
        default:
            return "something else";
    }
}

namespace {
// Narrowing a double beyond float's range is undefined, and no game value is that large.
bool fits_float(const json& j) {
    // Callers check is_number first, because get throws on other kinds. Infinity and NaN fail the
    // comparison too, as does 1e39, since float's maximum is about 3.4e38.
    const double v = j.get<double>();
    return std::fabs(v) <= std::numeric_limits<float>::max();
}

bool mismatch(const json& j, const char* expected, const load_context& ctx) {
    ctx.error(std::string("expected ") + expected + ", got " + kind_of(j));
    return false;
}

// `out` needs room for `max` floats. All elements are checked before the first is written, and a
// shorter array leaves the tail of `out` as the caller preset it, which is how optional components
// get their defaults.
bool read_floats(const json& j, float* out, std::size_t min, std::size_t max, const char* what,
                 const load_context& ctx) {
    if (!j.is_array() || j.size() < min || j.size() > max) return mismatch(j, what, ctx);
    for (auto& e : j)
        if (!e.is_number()) return mismatch(j, what, ctx);
    for (auto& e : j)
        if (!fits_float(e)) {
            ctx.error("the number " + e.dump() + " is out of range");
            return false;
        }
    for (std::size_t i = 0; i < j.size(); ++i) out[i] = j[i].get<float>();
    return true;
}
}  // namespace

bool read(const json& j, bool& out, const load_context& ctx) {
    if (!j.is_boolean()) return mismatch(j, "a boolean", ctx);
    out = j.get<bool>();
    return true;
}

bool read(const json& j, int& out, const load_context& ctx) {
    if (!j.is_number()) return mismatch(j, "a whole number", ctx);
    // Compared as doubles: converting an out-of-range value to int is undefined.
    const double v = j.get<double>();
    // 3.0 passes and is read as 3, while 2.5 differs from its floor of 2 and is refused.
    if (v != std::floor(v)) return mismatch(j, "a whole number", ctx);
    // Both int limits are exact as doubles, so 2147483647 passes and 2147483648 does not.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
        ctx.error("the whole number " + j.dump() + " is out of range");
        return false;
    }
    out = j.is_number_float()      ? static_cast<int>(v)
          : j.is_number_unsigned() ? static_cast<int>(j.get<std::uint64_t>())
                                   : static_cast<int>(j.get<std::int64_t>());
    return true;
}

bool read(const json& j, float& out, const load_context& ctx) {
    if (!j.is_number()) return mismatch(j, "a number", ctx);
    if (!fits_float(j)) {
        ctx.error("the number " + j.dump() + " is out of range");
        return false;
    }
    out = j.get<float>();
    return true;
}

bool read(const json& j, std::string& out, const load_context& ctx) {
    if (!j.is_string()) return mismatch(j, "a string", ctx);
    out = j.get<std::string>();
    return true;
}

bool read(const json& j, vec2& out, const load_context& ctx) {
    float v[2] = {out.x, out.y};
    if (!read_floats(j, v, 2, 2, "[x, y]", ctx)) return false;
    out = {v[0], v[1]};
    return true;
}

bool read(const json& j, vec3& out, const load_context& ctx) {
    // The third entry is the z of a two-element array: [3, 4] gives {3, 4, 0}, whatever z `out`
    // held.
    float v[3] = {out.x, out.y, 0};
    if (!read_floats(j, v, 2, 3, "[x, y] or [x, y, z]", ctx)) return false;
    out = {v[0], v[1], v[2]};
    return true;
}

bool read(const json& j, color& out, const load_context& ctx) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        // The length is tested before s[0] is touched, and the digit search starts at 1 to skip
        // the '#'.
        bool hex = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                   s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (!hex) {
            ctx.error("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"" + s + "\"");
            return false;
        }
        // Reads two hex digits as 0 to 255 and scales them to 0 to 1: "#ff8000" gives 1, 128/255
        // (about 0.5) and 0, with alpha 1.
        auto part = [&](std::size_t at) {
            return static_cast<float>(std::strtol(s.substr(at, 2).c_str(), nullptr, 16)) / 255.0f;
        };
        out = {part(1), part(3), part(5), s.size() == 9 ? part(7) : 1.0f};
        return true;
    }
    float v[4] = {1, 1, 1, 1};
    if (!read_floats(j, v, 3, 4, "a colour [r, g, b] or [r, g, b, a]", ctx)) return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

}  // namespace engine::json_read
