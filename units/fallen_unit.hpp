#pragma once
// A unit let go by a carrier in the air: it falls under its own growing speed, lands on the
// ground line stunned and a little hurt, then fights on foot.

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace game {

class unit;

class fallen_unit : public engine::behaviour {
public:
    engine::handle<game::unit> u;
    float y_velocity = 0;
    bool play_clips = true;

    void on_start() override;
    void on_fixed_update() override;

private:
    void land();
};

}  // namespace game
