#pragma once
// The falling fire: a burning area that drops from where the arrow struck, faster and
// faster, until it rests on the ground; it scorches what it touches (more towards its edge)
// and sets it burning, heating up any burn that already runs.

#include <any>
#include <string_view>

#include "contracts/bounds.hpp"
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace game {

struct bowConfig;

class fire : public engine::behaviour {
public:
    game::bounds bounds{{0, 0, 0}, {0.8f, 0.8f, 0}};  // local box of the flames
    float range = 1.5f;
    engine::vec2 pivot;
    float damage = 4;  // per second at the edge of the reach
    float burn_time = 2;
    float burnDamageFactor = 1;
    float subRange = 2;
    float timer = 5.5f;  // lifetime
    float heatingFactor = 1000;
    float t = 0;
    float vel = 0;

    void config(const bowConfig& bc);
    // The flames' box in the world.
    game::bounds world_bounds() const;

    void on_message(std::string_view name, const std::any& arg) override;
    void on_fixed_update() override;
};

}  // namespace game
