#pragma once
// A small burn: wounds its unit a little every fixed step until its time runs out.
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace engine {
class particle_system;
}

namespace game {

class unit;

class fire_effect_mini : public engine::behaviour {
public:
    float damage = 1;  // per second
    engine::handle<game::unit> u;
    float timer = 0;
    engine::handle<engine::particle_system> ps;

    void on_fixed_update() override;
    void on_disable() override;
};

}  // namespace game
