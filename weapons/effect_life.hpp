#pragma once
// The life of a one-off effect (blood, sparks, fireworks, the head-shot flash): it drifts,
// fades its drawn parts out over its last moments and removes itself.

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"

namespace engine {
class scene;
}

namespace game {

class effect_life : public engine::behaviour {
public:
    float life_time = 2;  // seconds of game time
    float fade = 0;       // seconds at the end during which drawn parts fade out
    engine::vec2 drift;   // world units per second
    // A celebration (a win's fireworks) belongs to the moment it marks: the next level
    // starting ends it, however long it had still to run.
    bool ends_with_level = false;

    // Ends every effect of the scene that ends with its level.
    static void end_level_effects(engine::scene& s);

    void on_start() override;
    void on_update() override;

private:
    float age_ = 0;
    std::vector<engine::handle<engine::component>> faded_;  // drawn parts that fade
    std::vector<float> alphas_;
};

}  // namespace game
