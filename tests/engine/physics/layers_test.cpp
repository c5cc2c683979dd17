// The game's layer table, the collision matrix, and changing either at run time.

#include "engine/core/layers.hpp"

#include "physics_fixture.hpp"

namespace physics_test {
namespace {

namespace pl = physics_layers;

using layer_test = physics_fixture;

TEST_F(layer_test, set_up_names_the_games_layers) {
    EXPECT_EQ(layers::from_name("PLAYER"), 8);
    EXPECT_EQ(layers::from_name("PLAYER2"), 8 + pl::projectile_offset);
    EXPECT_EQ(layers::from_name("ENEMY"), 17);
    EXPECT_EQ(layers::from_name("ENEMY2"), 17 + pl::projectile_offset);
    EXPECT_EQ(layers::from_name("ENEMY4"), 17 + pl::bomb_offset);
    EXPECT_EQ(layers::from_name("ground"), pl::ground);
    EXPECT_EQ(layers::name_of(23), "arrow");
    for (const char* n : {"out", "out2", "out3"}) EXPECT_GE(layers::from_name(n), 0) << n;
    EXPECT_EQ(pl::mask_of({"PLAYER", "ENEMY", "no such layer"}), (1u << 8) | (1u << 17));
}

struct pair_case {
    int a, b;
    bool meet;
};

const pair_case default_pairs[] = {
    {pl::player_projectile, pl::player, false},  // no friendly fire
    {pl::player_projectile, pl::enemy, true},
    {pl::enemy_projectile, pl::enemy, false},
    {pl::enemy_projectile, pl::player, true},
    {pl::player_bomb, pl::player, false},
    {pl::enemy_bomb, pl::player, true},
    {pl::player_projectile, pl::player_projectile, false},  // a fan of arrows
    {pl::player_projectile, pl::enemy_projectile, false},
    {pl::enemy, pl::enemy, true},
    {pl::arrow_shaft, pl::enemy, false},
    {pl::arrow_shaft, pl::ground, true},
    {pl::out, pl::ground, true},
    {pl::out2, pl::ground, true},
    {pl::out, pl::enemy, false},
    {pl::out2, pl::out2, false},
    {pl::out3, pl::default_layer, false},
    {pl::default_layer, pl::enemy, true},
};

TEST_F(layer_test, default_matrix_keeps_unrelated_layers_apart_in_the_world) {
    // One column per pair: a box on layer a dropped onto a platform on layer b.
    std::vector<object*> boxes;
    int i = 0;
    for (const pair_case& c : default_pairs) {
        EXPECT_EQ(pl::collides(c.a, c.b), c.meet) << c.a << " " << c.b;
        EXPECT_EQ(pl::collides(c.b, c.a), c.meet) << c.b << " " << c.a;
        float x = static_cast<float>(i++) * 3;
        object& platform = s.create("platform");
        platform.set_layer(c.b);
        platform.set_position(vec2{x, 0});
        platform.add_component<box_collider>().set_size({2, 0.5f});
        boxes.push_back(&box_body({x, 1}, {0.5f, 0.5f}, c.a));
    }
    run(1);
    for (std::size_t k = 0; k < boxes.size(); ++k) {
        const pair_case& c = default_pairs[k];
        if (c.meet)
            EXPECT_NEAR(boxes[k]->position().y, 0.5f, 0.05f) << c.a << " on " << c.b;
        else
            EXPECT_LT(boxes[k]->position().y, -1.0f) << c.a << " through " << c.b;
    }
}

TEST_F(layer_test, changing_an_objects_layer_at_run_time_takes_effect_at_once) {
    ground(0, pl::default_layer);
    object& crate = box_body({0, 1});
    object& arrow = box_body({3, 0.5f}, {1, 0.1f}, pl::player_projectile);
    run(1);
    ASSERT_NEAR(crate.position().y, 0.5f, 0.05f);
    ASSERT_NEAR(arrow.position().y, 0.05f, 0.03f);
    crate.set_layer(pl::out);  // out meets only the ground layer, not Default
    arrow.set_layer(pl::out2);
    run_steps(20);  // free fall for 0.4 s drops 0.78
    EXPECT_LT(crate.position().y, 0.0f);
    EXPECT_LT(arrow.position().y, -0.5f);
    // And a body falling through can be caught again.
    crate.set_layer(pl::default_layer);
    crate.set_position(vec2{0, 2});
    run(1);
    EXPECT_NEAR(crate.position().y, 0.5f, 0.05f);
}

TEST_F(layer_test, changing_the_matrix_at_run_time_takes_effect_at_the_next_step) {
    object& floor = ground(0, pl::enemy);
    auto& floor_ears = floor.add_component<recorder>();
    object& crate = box_body({0, 1}, {1, 1}, pl::enemy);
    run(1);
    ASSERT_NEAR(crate.position().y, 0.5f, 0.05f);
    pl::set_collides(pl::enemy, pl::enemy, false);
    run_steps(1);
    EXPECT_EQ(floor_ears.collision_exits, 1);
    run_steps(19);
    EXPECT_LT(crate.position().y, 0.0f);
    // Allowed again while the two overlap: they meet again (Box2D pairs them in one step
    // and touches them in the next).
    pl::set_collides(pl::enemy, pl::enemy, true);
    run_steps(2);
    EXPECT_EQ(floor_ears.collision_enters, 2);
    EXPECT_FALSE(pl::collides(pl::out, pl::enemy));
    pl::set_collision_mask(pl::out, pl::mask_of({pl::enemy}));
    EXPECT_TRUE(pl::collides(pl::enemy, pl::out));
    EXPECT_FALSE(pl::collides(pl::out, pl::ground));
}

}  // namespace
}  // namespace physics_test
