#pragma once
// Bobs an object up and down around where it started: one way per period, then back.

#include "engine/core/component.hpp"

namespace game {

class fly_float : public engine::behaviour {
public:
    float height = 1;
    float period = 1;
    bool switch_done = true;
    float originY = 0;
    float t = 0;
    float addY = 0;

    void on_start() override;
    void on_fixed_update() override;
};

}  // namespace game
