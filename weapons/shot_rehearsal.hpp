#pragma once
// Drives the bow on its object through a scripted round of shots, the way the touch control
// would: load, draw and aim over `draw_time`, loose. For preview scenes and benchmarks,
// where nobody holds the joystick.

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/time/routine.hpp"

namespace game {

class shot_rehearsal : public engine::behaviour {
public:
    // Each shot: (release time in seconds from the start, degrees above level, pull 0..1).
    std::vector<engine::vec3> shots;
    float draw_time = 0.4f;

    void on_start() override;

private:
    engine::routine play();
};

}  // namespace game
