#pragma once
// Where the bow's centre arrow would fly if it were loosed now: from its centre of mass as
// it sits on the string, along its point, at the speed the current pull gives, under the
// gravity it flies with. Positions are those the physics steps will give it, step by step,
// so a drawing of them is the arrow's own path.

#include <optional>

#include "engine/core/math.hpp"

namespace game {

class bow;

struct launch {
    engine::vec2 from;      // centre of mass at release
    engine::vec2 velocity;  // right after the impulse
    float gravity = 0;      // downward acceleration, world units per second squared
    float step = 0.02f;     // seconds per physics step

    // The centre of mass after n physics steps of flight (velocity first, then position).
    engine::vec2 after_steps(int n) const;

    // The launch of the centre arrow on `b`'s string; none while nothing is nocked.
    static std::optional<launch> of(const bow& b);
};

}  // namespace game
