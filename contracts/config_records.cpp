/*
 * Evaluates a curve by finding the first key at or after the given time, which requires keys
 * sorted by ascending time.
 */
#include "contracts/config_records.hpp"

namespace game {

float curve::evaluate(float time) const {
    if (keys.empty()) return 0;
    if (time <= keys.front().time) return keys.front().value;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const key& a = keys[i - 1];
        const key& b = keys[i];
        if (time <= b.time) {
            float span = b.time - a.time;
            // Keys (0, 0) and (2, 10) at time 0.5 give a fraction of 0.25 and the value 2.5.
            return span > 0 ? engine::lerp(a.value, b.value, (time - a.time) / span) : b.value;
        }
    }
    return keys.back().value;
}

}  // namespace game
