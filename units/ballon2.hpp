#pragma once
// The record of a balloon that carries a worker and bombs on ropes. It remembers where its
// ropes hang from on the balloon's head; the flight itself is not done here.

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"

namespace engine {
class collider;
class line;
class object;
}  // namespace engine

namespace game {

class unit;
class enemy_controller;

class ballon2 : public engine::behaviour {
public:
    engine::handle<game::unit> worker;
    std::vector<engine::handle<engine::object>> bombs;
    std::vector<engine::handle<engine::line>> lines;
    // Each rope's first point, in head's local space.
    std::vector<engine::vec2> lines_pivot;
    engine::handle<engine::object> head;
    engine::handle<game::enemy_controller> my_control;
    engine::handle<game::enemy_controller> worker_control;
    std::vector<engine::handle<engine::collider>> my_colliders;

    void pop_ballon() {}
    void onWorkerKilled() {}
    void onSuccess() {}

    void on_start() override;
};

}  // namespace game
