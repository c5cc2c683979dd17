#pragma once
// The battering ram: a roofed log on wheels that beats the castle gate and, when destroyed,
// lets out the three soldiers who pushed it.
#include <vector>

#include "contracts/level.hpp"
#include "contracts/weabon.hpp"
#include "engine/core/handle.hpp"
#include "units/effect_mixer.hpp"
#include "units/unit_with_props.hpp"

namespace engine {
class object;
class rigidbody;
}  // namespace engine

namespace game {

class ram : public unit_with_props {
public:
    enemy_name spawn_when_dead = enemy_name::swordm;
    std::vector<engine::handle<engine::object>> parts;
    std::vector<engine::handle<engine::rigidbody>> parts_rb;

    bool is_force_mele() const override { return true; }
    void kill() override;
    void on_start() override;
    void on_update() override;

    // The soldiers let out by the last kill (for the level flow and tests).
    std::vector<engine::handle<engine::object>> released;

private:
    void find_parts();
    void release_soldiers();
    bool found_ = false;
};

class ram_weabon : public firing_weabon {
public:
    mixer attack_mixer;
    engine::handle<ram> u;

    bool is_essential_toload() const override { return false; }
    void load() override {}
    void attack() override;

    void on_create() override;
};

}  // namespace game
