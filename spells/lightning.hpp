#pragma once
// Chained lightning: from where the arrow struck it jumps to the nearest enemy, then on from
// each unit struck to the nearest other one, one link a step, wounding and stunning each;
// bolts are drawn along the chain until the lightning has lived its time. `light` is the
// earlier two-link chain with bolts made in advance and no stun.

#include <any>
#include <string_view>
#include <vector>

#include "contracts/bounds.hpp"
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace engine {
class lightning_bolt;
}

namespace game {

struct bowConfig;
class unit;
class effect_script;

class light2 : public engine::behaviour {
public:
    struct hit {
        bool alive = true;
        engine::handle<game::unit> target;
        engine::handle<engine::lightning_bolt> bolt;
        float timer = 0;
        game::bounds boundsBeforeDie;
    };

    int targetsCount = 4;
    float damage = 2;
    float rangeToSpread = 5;
    float stunTime = 1;
    float holdOn = 0.5f;
    std::vector<hit> hits;
    engine::handle<effect_script> es;
    float timer = 0;

    void config(const bowConfig& bc);
    float lifetime() const { return 0.1f + holdOn * static_cast<float>(targetsCount); }

    void on_message(std::string_view name, const std::any& arg) override;
    void on_start() override;
    void on_fixed_update() override;
    void on_update() override;

private:
    // false when no link could be built (no bolt to draw it with).
    bool strike(unit& u);
};

class light : public engine::behaviour {
public:
    struct hit {
        bool alive = true;
        engine::handle<game::unit> target;
        engine::handle<engine::lightning_bolt> bolt;
        float timer = 0;
    };

    int targetsCount = 2;
    float damage = 2;
    float rangeToSpread = 5;
    float stunTime = 1;
    float holdOn = 0.5f;
    std::vector<hit> hits;
    float timer = 0;

    void on_fixed_update() override;

private:
    unit* next_target() const;
    void draw();
};

}  // namespace game
