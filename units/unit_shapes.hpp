#pragma once
// The parts of a unit's prefab that its code works with, found once per kind when the unit is
// set up, by the same functions the asset check runs on every asset of that kind, so that the
// game and the check agree on what a stickman, a miner, a castle or a catapult looks like.
// Each finds what is there, leaves the rest empty and tells `problem` what is missing.

#include <array>
#include <vector>

#include "units/shape_problem.hpp"

namespace engine {
class line;
class object;
}  // namespace engine

namespace game {

class meta_castle_brick;

// A stickman: child 0 of its object holds the body; children 0 to 5 of that are the head,
// the body part, the arms and the legs. Child 1 of an arm or leg is its lower half ("sad"),
// child 1 of a lower arm its hand; a body part whose child 1 is named "jnah" has wings.
struct man_shape {
    static constexpr int part_count = 13;  // as man::part_count, indexed by part_name

    engine::object* root = nullptr;
    std::array<engine::object*, part_count> parts{};
    // Parts named "hand" are only drawn: they get no body and no hinge of their own.
    std::array<bool, part_count> drawn_only{};
    // Parts named "sad" (lower arms and legs) turn at most a quarter turn on their hinge.
    std::array<bool, part_count> lower_half{};
};
man_shape resolve_man_shape(const engine::object& man_object, const shape_problem& problem = {});

// A miner: the stickman's child 0 is its body above ground and child 2 the trail of earth
// shown while it digs.
struct miner_shape {
    engine::object* body = nullptr;
    engine::object* ground_effect = nullptr;
};
miner_shape resolve_miner_shape(const engine::object& miner_object,
                                const shape_problem& problem = {});

// A castle: every brick below it that is active when it is made.
struct castle_shape {
    std::vector<meta_castle_brick*> bricks;
};
castle_shape resolve_castle_shape(const engine::object& castle_object,
                                  const shape_problem& problem = {});

// A catapult: child 0 of its object holds its nine parts in the order of the catapult's part
// numbers. The spoon's child 4 is where the rock sits, and its "con1" and the base's "con2"
// are the ends of the rope drawn by the line part.
struct catapult_shape {
    static constexpr int part_count = 9;  // as catapult::part_count

    std::array<engine::object*, part_count> parts{};
    engine::line* rope = nullptr;
    engine::object* seat = nullptr;
    engine::object* rope_start = nullptr;
    engine::object* rope_end = nullptr;
};
catapult_shape resolve_catapult_shape(const engine::object& catapult_object,
                                      const shape_problem& problem = {});

// The shapes of whatever kinds `root` is a unit of (a miner is a stickman too).
void check_unit_shapes(const engine::object& root, const shape_problem& problem);

}  // namespace game
