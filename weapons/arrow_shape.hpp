#pragma once
// The parts of "weabons/arrow" the arrow works with, found in one place so the arrow and the
// asset check agree on what an arrow looks like. Child 0 of the root is the shaft, child 1 the
// head part; under the head part, child 0 holds one effect per ability (named after it),
// children 1 and 3 the two head sprites and child 2 the mask shown when the arrow sticks in
// the ground.

#include <array>

#include "units/shape_problem.hpp"

namespace engine {
class object;
class sprite;
}  // namespace engine

namespace game {

struct arrow_shape {
    engine::object* shaft = nullptr;
    engine::object* head_part = nullptr;
    engine::object* effects = nullptr;
    engine::object* mask = nullptr;
    std::array<engine::sprite*, 2> head_sprites{};
};

// Finds what is there and leaves the rest empty; a made arrow copes with gaps, the asset
// check reports them.
arrow_shape resolve_arrow_shape(const engine::object& root, const shape_problem& problem = {});

}  // namespace game
