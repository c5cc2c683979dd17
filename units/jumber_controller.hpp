#pragma once
// An enemy that leaps and steps back at random on its way in, most eagerly halfway to the
// castle, so it is harder to hit than one that walks a straight line.

#include "units/enemy_controller.hpp"

namespace game {

class jumber_controller : public enemy_controller {
public:
    float jump_at_dist = 1;
    float start_posx = 0;

    void move() override;
    void reach_target() override;

    void on_create() override;
    void on_start() override;
    void on_fixed_update() override;

private:
    // Backs off one step still facing the castle (the "back" clip walks backwards).
    void step_back();
    // Plays the leap once; the clip itself carries the body up and down.
    void jump();

    float jumping_ = 0;  // seconds left of the leap being played
};

}  // namespace game
