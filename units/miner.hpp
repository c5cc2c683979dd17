#pragma once
// A stickman that digs toward the castle under the ground, showing only a trail of earth,
// and comes up at the wall to strike it. It is its own controller.

#include "contracts/bounds.hpp"
#include "engine/core/handle.hpp"
#include "units/man.hpp"

namespace game {

class weabon;
class iweabon;

class miner : public man {
public:
    float dig_speed = 3;
    engine::handle<engine::object> shape;
    engine::handle<engine::object> ground_effect;
    game::bounds dig_bounds{{0, 0.3f, 0}, {0.6f, 0.3f, 0}};
    bool use_reload_proj_at = false;
    float reload_proj_at = 0;
    float timer = 0;
    engine::handle<game::weabon> weabon;
    bool is_moving = false;
    float freeze = 0;

    // Digs one step toward the target.
    void move();
    bool digging() const { return digging_; }

    void kill() override;
    void on_start() override;
    void on_fixed_update() override;

private:
    void surface();
    void attack_cycle(float dt);
    iweabon* arms() const;
    void play(const std::string& clip);

    bool digging_ = false;
};

}  // namespace game
