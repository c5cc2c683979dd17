/*
 * Forwards the units' calls to king and the local enemy_spawner, which is looked up on each call,
 * so without one spawning() is false and create_enemy() returns null.
 */
#include "game/level_flow.hpp"

#include "game/enemy_spawner.hpp"
#include "game/king.hpp"

namespace game {

outcome level_flow::gainInstance(gain& g) {
    king::gainInstance(g);
    return outcome::done;
}

bool level_flow::spawning() { return enemy_spawner::local().get() != nullptr; }

unit_contract* level_flow::create_enemy(const wave& w) {
    enemy_spawner* spawner = enemy_spawner::local().get();
    return spawner ? spawner->create_enemy(w) : nullptr;
}

engine::vec2 level_flow::ground_pos(const unit_contract& u) { return enemy_spawner::ground_pos(u); }

level_flow& level_flow::instance() {
    static level_flow one;
    return one;
}

}  // namespace game
