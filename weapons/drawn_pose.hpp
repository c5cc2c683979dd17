#pragma once
// Re-parenting that keeps an object where and how it is drawn. The engine's own keeps the
// world position and the sum of rotations, which turns a child of a mirrored parent (an
// enemy facing left) the wrong way round; arrows and bows change hands between mirrored and
// plain parents all the time.

namespace engine {
class object;
}

namespace game {

void set_parent_keeping_drawn_pose(engine::object& o, engine::object* parent);

}  // namespace game
