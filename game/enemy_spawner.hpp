#pragma once
// Runs the current level's waves: in every fixed step it creates the enemies that are due at
// the right edge of the visible world (flying ones at one of its child spawn points).

#include "contracts/game_state.hpp"
#include "contracts/level.hpp"
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"

namespace game {

class unit_contract;

class enemy_spawner : public engine::behaviour {
public:
    engine::vec2 offset;
    float range_def = 0.1f;
    wave_list waves;
    float in_timer = 0;

    // The level's spawner, a part of the game state.
    struct kept {
        engine::handle<enemy_spawner> local;
    };
    static engine::handle<enemy_spawner>& local() { return game::part<kept>().local; }

    void reset_timer();
    // Has the asset reader parse the units of `waves` on its own threads while the level
    // begins, so that no spawn waits for its file.
    static void read_ahead(const wave_list& waves);
    // One enemy of the wave's kind, placed and tuned; nullptr when its asset is missing.
    unit_contract* create_enemy(const wave& e);
    // Where u stands with the lower-left corner of its bounds on the spawner.
    static engine::vec2 ground_pos(const unit_contract& u);

    void on_create() override;
    void on_start() override;
    void on_fixed_update() override;
};

}  // namespace game
