#pragma once
// The scenery behind the battle: which backdrop a level shows, and the layers of a backdrop
// that drift or stand at their own depth while the camera shakes.

#include <string_view>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace game {

// The camera's backdrop for `level` when no background item is selected: one look per stage
// of the campaign (its levels shared out in three as the level list pages them), the first
// stage's for the menu.
std::string_view stage_backdrop(int level, int level_count);

// One layer of a backdrop, a child of the camera. `follow` is how much of the camera's shake
// it shares: 1 keeps it still on screen like the far sky, 0 shakes it with the battlefield.
// With a `drift`, its children move sideways at that speed (units a second of game time) and
// come round again after `wrap` units, so clouds cross the sky without end.
class backdrop_layer : public engine::behaviour {
public:
    float follow = 1;
    float drift = 0;
    float wrap = 0;

    void on_start() override;
    void on_late_update() override;

private:
    engine::vec3 rest_;
};

}  // namespace game
