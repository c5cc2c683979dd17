/*
 * Evaluates a keyed curve and reads one from JSON. Evaluation expects keys in increasing time, an
 * order the reader enforces by rejecting any key that would break it.
 */
#include "weapons/falloff_curve.hpp"

#include <nlohmann/json.hpp>

#include "engine/assets/json_read.hpp"

namespace game {

falloff_curve falloff_curve::ease_out() { return {{{0, 1, 0, 0}, {1, 0, 0, 0}}}; }

float falloff_curve::evaluate(float time) const {
    if (keys.empty()) return 0;
    // The negated comparison also sends a NaN time to the first key's value.
    if (!(time > keys.front().time)) return keys.front().value;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const key& a = keys[i - 1];
        const key& b = keys[i];
        // Two keys may share a time to make a jump: at that time the earlier key's value holds,
        // just after it the later key takes over.
        if (time > b.time) continue;
        float span = b.time - a.time;
        if (span <= 0) return b.value;
        // Tangents are slopes per unit of time while u runs from 0 to 1, hence the factor span
        // below. On ease_out, time 0.25 gives 0.84375.
        float u = (time - a.time) / span, u2 = u * u, u3 = u2 * u;
        float h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u;
        float h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
        return h00 * a.value + h10 * span * a.out_tangent + h01 * b.value +
               h11 * span * b.in_tangent;
    }
    return keys.back().value;
}

void read_falloff_curve(falloff_curve& out, const nlohmann::json& j, engine::load_context& ctx) {
    namespace jr = engine::json_read;
    if (!j.is_array()) {
        ctx.error("expected an array of keys, got " + jr::kind_of(j));
        return;
    }
    falloff_curve c;
    std::string saved = ctx.pointer;
    for (std::size_t k = 0; k < j.size(); ++k) {
        // The pointer names the key's index so that errors inside it are located; it is restored
        // after the loop.
        ctx.pointer = saved + "/" + std::to_string(k);
        const auto& kj = j[k];
        if (!kj.is_object()) {
            ctx.error("expected a key object, got " + jr::kind_of(kj));
            // A faulty key is skipped and reading goes on, so one pass reports the faults of all
            // keys.
            continue;
        }
        falloff_curve::key key;
        jr::read_member(kj, "time", key.time, ctx);
        jr::read_member(kj, "value", key.value, ctx);
        jr::read_member(kj, "in_tangent", key.in_tangent, ctx);
        jr::read_member(kj, "out_tangent", key.out_tangent, ctx);
        for (auto& [name, v] : kj.items())
            if (name != "time" && name != "value" && name != "in_tangent" && name != "out_tangent")
                ctx.error_at("/" + name, "unknown field \"" + name + "\"");
        if (!c.keys.empty() && key.time < c.keys.back().time)
            ctx.error("keys must come in increasing time");
        else
            c.keys.push_back(key);
    }
    ctx.pointer = saved;
    // The curve is replaced even if some keys were rejected; only input that is not an array
    // leaves it untouched.
    out = std::move(c);
}

}  // namespace game
