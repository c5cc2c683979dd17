#pragma once
// Arrowkeep's physics layers and the collision matrix that decides what meets what.
//
// Each team has a unit layer L; its projectiles (arrows, spears, rocks, tower shots) fly on
// L + 2 and its thrown bombs on L + 4, so a weapon finds its layer from its owner's alone.
//
//   layer  name     what lives there
//   0      Default  scenery, walls and anything not sorted elsewhere
//   1      ground   the ground line
//   8      PLAYER   the player's castle, guard and towers
//   10     PLAYER2  the player's arrows and tower shots (PLAYER + 2)
//   12     PLAYER4  the player's thrown bombs (PLAYER + 4)
//   17     ENEMY    enemy units (the bomb's default ally layer)
//   19     ENEMY2   enemy arrows, spears and rocks (ENEMY + 2)
//   21     ENEMY4   enemy bombs (ENEMY + 4)
//   23     arrow    an arrow's shaft and feathers: everything of it but the head
//   28     out      fallen bricks and other loose debris
//   29     out2     what fell off a unit: ragdoll parts, dropped weapons
//   30     out3     spent things that must only stay on the ground
//
// Default matrix: every pair of layers meets, except that
//   - a team's projectiles and bombs meet neither its units nor each other (no friendly
//     fire, and the arrows of one fan do not knock each other about);
//   - the two teams' projectiles and bombs fly through each other;
//   - arrow shafts meet only Default and ground, so only the head reaches a unit;
//   - out, out2 and out3 meet only the ground.
// The game may rename layers (engine::layers) and change any pair at run time; existing
// contacts are filtered again at the next physics step.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

namespace engine::physics_layers {

inline constexpr int default_layer = 0;
inline constexpr int ground = 1;
inline constexpr int player = 8;
inline constexpr int enemy = 17;
inline constexpr int projectile_offset = 2;  // a team's projectiles: unit layer + 2
inline constexpr int bomb_offset = 4;        // a team's thrown bombs: unit layer + 4
inline constexpr int player_projectile = player + projectile_offset;
inline constexpr int player_bomb = player + bomb_offset;
inline constexpr int enemy_projectile = enemy + projectile_offset;
inline constexpr int enemy_bomb = enemy + bomb_offset;
inline constexpr int arrow_shaft = 23;
inline constexpr int out = 28;
inline constexpr int out2 = 29;
inline constexpr int out3 = 30;

inline constexpr std::uint32_t all = 0xffffffffu;

struct named_layer {
    int layer;
    std::string_view name;
};
// The table above, as data.
std::span<const named_layer> table();

// Names the layers of the table in engine::layers and resets the matrix to its defaults.
void install();
// Only the matrix, back to the defaults above.
void reset_matrix();

bool collides(int a, int b);
void set_collides(int a, int b, bool meet);  // both directions
// The layers that `layer` meets, one bit per layer.
std::uint32_t collision_mask(int layer);
void set_collision_mask(int layer, std::uint32_t mask);  // also mirrored into the other rows

// Bumped by every change; worlds re-filter their contacts when it moves.
std::uint64_t version();

// A bit mask of layers, by number or by name (unknown names are skipped).
std::uint32_t mask_of(std::initializer_list<int> layers);
std::uint32_t mask_of(std::initializer_list<std::string_view> names);

}  // namespace engine::physics_layers
