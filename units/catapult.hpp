#pragma once
// The catapult: a wheeled frame whose spoon throws rocks while its worker stands at it. Its
// wheels turn all the time and its rope is drawn between the spoon and the frame; destroyed,
// it falls apart into loose parts that fade out.
#include <array>

#include "engine/core/handle.hpp"
#include "engine/time/routine.hpp"
#include "units/unit_with_props.hpp"

namespace engine {
class line;
class object;
}  // namespace engine

namespace game {

class catapult : public unit_with_props {
public:
    static constexpr int wheel1 = 0;
    static constexpr int wheel2 = 1;
    static constexpr int spoon = 2;
    static constexpr int upper = 3;
    static constexpr int bakr = 4;
    static constexpr int Base = 5;
    static constexpr int major = 6;
    static constexpr int minor = 7;
    static constexpr int line = 8;
    static constexpr int part_count = 9;

    std::array<engine::handle<engine::object>, part_count> parts;
    engine::handle<engine::object> con1, con2;
    engine::handle<engine::line> robe;
    engine::handle<engine::object> spawn;
    // Authored for the worker's side; nothing here reads them.
    engine::handle<engine::object> worker;
    bool worker_touch = false;
    bool come_from_init = false;

    void kill() override;
    void on_create() override;
    void on_start() override;

    // Turns both wheels by one frame of dt seconds.
    void turn_wheels(float dt);

private:
    void find_parts();
    engine::routine shape();
    bool found_ = false;
};

}  // namespace game
