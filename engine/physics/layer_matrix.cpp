/*
 * Holds the collision matrix as 32 rows of 32 bits: bit j of row i says whether layers i and j
 * meet. Writers change both directions together, so the matrix stays symmetric and collides() can
 * read a single row. Each change raises the version number. The state is created on first use with
 * the defaults already filled in, so queries work even before install().
 */
#include "engine/physics/layer_matrix.hpp"

#include <array>

#include "engine/core/layers.hpp"

namespace engine::physics_layers {
namespace {

constexpr named_layer names[] = {
    {default_layer, "Default"},
    {ground, "ground"},
    {player, "PLAYER"},
    {player_projectile, "PLAYER2"},
    {player_bomb, "PLAYER4"},
    {enemy, "ENEMY"},
    {enemy_projectile, "ENEMY2"},
    {enemy_bomb, "ENEMY4"},
    {arrow_shaft, "arrow"},
    {out, "out"},
    {out2, "out2"},
    {out3, "out3"},
};

// The layer must be 0 to 31, or the shift is undefined; the public functions check valid() before
// they pass a caller's number here.
constexpr std::uint32_t bit(int layer) { return 1u << layer; }

constexpr std::uint32_t team(int unit) {
    return bit(unit) | bit(unit + projectile_offset) | bit(unit + bomb_offset);
}
constexpr std::uint32_t weapons(int unit) {
    return bit(unit + projectile_offset) | bit(unit + bomb_offset);
}

// A rule keeps every layer of `a` apart from every layer of `b`.
struct apart {
    std::uint32_t a, b;
};
// team(player) is layers 8, 10 and 12 and weapons(player) 10 and 12, so units on 8 still meet each
// other. The last two rules include their own layers on the right, so shafts do not meet shafts,
// nor debris debris.
constexpr apart default_rules[] = {
    {team(player), weapons(player)},
    {team(enemy), weapons(enemy)},
    {weapons(player), weapons(enemy)},
    {bit(arrow_shaft), all & ~(bit(default_layer) | bit(ground))},
    {bit(out) | bit(out2) | bit(out3), all & ~bit(ground)},
};

struct matrix_state {
    std::array<std::uint32_t, 32> rows{};
    std::uint64_t version = 1;
};

void fill_defaults(matrix_state& m);

matrix_state& state() {
    // Never destroyed: worlds torn down at exit may still ask.
    static matrix_state* s = [] {
        auto* m = new matrix_state();
        // The state is passed in because calling state() from here would re-enter the
        // initialisation of its own static.
        fill_defaults(*m);
        return m;
    }();
    return *s;
}

bool valid(int layer) { return layer >= 0 && layer < 32; }

void fill_defaults(matrix_state& m) {
    m.rows.fill(all);
    for (const apart& r : default_rules)
        for (int i = 0; i < 32; ++i)
            for (int j = 0; j < 32; ++j)
                if ((r.a & bit(i)) && (r.b & bit(j))) {
                    m.rows[static_cast<std::size_t>(i)] &= ~bit(j);
                    m.rows[static_cast<std::size_t>(j)] &= ~bit(i);
                }
    ++m.version;
}

}  // namespace

std::span<const named_layer> table() { return names; }

void install() {
    for (const named_layer& n : names) layers::set_name(n.layer, std::string(n.name));
    reset_matrix();
}

void reset_matrix() { fill_defaults(state()); }

bool collides(int a, int b) {
    if (!valid(a) || !valid(b)) return false;
    return (state().rows[static_cast<std::size_t>(a)] & bit(b)) != 0;
}

// The version rises even when the pair already had this value. Layers out of range are ignored.
void set_collides(int a, int b, bool meet) {
    if (!valid(a) || !valid(b)) return;
    auto& rows = state().rows;
    if (meet) {
        rows[static_cast<std::size_t>(a)] |= bit(b);
        rows[static_cast<std::size_t>(b)] |= bit(a);
    } else {
        rows[static_cast<std::size_t>(a)] &= ~bit(b);
        rows[static_cast<std::size_t>(b)] &= ~bit(a);
    }
    ++state().version;
}

std::uint32_t collision_mask(int layer) {
    return valid(layer) ? state().rows[static_cast<std::size_t>(layer)] : 0;
}

// Going through set_collides() keeps the other rows symmetric; one call raises the version by 32.
void set_collision_mask(int layer, std::uint32_t mask) {
    if (!valid(layer)) return;
    for (int other = 0; other < 32; ++other) set_collides(layer, other, (mask & bit(other)) != 0);
}

std::uint64_t version() { return state().version; }

// Layers 1 and 8 give 2 + 256 = 258; an empty list gives 0.
std::uint32_t mask_of(std::initializer_list<int> list) {
    std::uint32_t m = 0;
    for (int l : list)
        if (valid(l)) m |= bit(l);
    return m;
}

std::uint32_t mask_of(std::initializer_list<std::string_view> list) {
    std::uint32_t m = 0;
    for (auto n : list)
        if (int l = layers::from_name(n); valid(l)) m |= bit(l);
    return m;
}

}  // namespace engine::physics_layers
