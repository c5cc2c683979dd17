#pragma once
// A smooth curve through keys with tangents (cubic Hermite between neighbours), flat
// beyond the first and last key. Explosions read their damage factor over distance from it.

#include <nlohmann/json_fwd.hpp>
#include <vector>

namespace engine {
class load_context;
}

namespace game {

struct falloff_curve {
    struct key {
        float time = 0;
        float value = 0;
        float in_tangent = 0;   // slope arriving at the key
        float out_tangent = 0;  // slope leaving it
        bool operator==(const key&) const = default;
    };
    std::vector<key> keys;

    // 1 at 0 falling to 0 at 1, flat at both ends: 1 - 3u^2 + 2u^3.
    static falloff_curve ease_out();
    float evaluate(float time) const;
};

// Reads [{"time", "value", "in_tangent", "out_tangent"}, ...] (tangents default to 0);
// keys must come in increasing time. Faults go through the context.
void read_falloff_curve(falloff_curve& out, const nlohmann::json& j, engine::load_context& ctx);

}  // namespace game
