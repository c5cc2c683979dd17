// Area damage: the explosion's falloff, whom it spares, the view it keeps to, how a
// configuration grows it, its one push and its removal; the reach rules every spell shares.
#include "weapons/expl.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "contracts/bow_config.hpp"
#include "engine/log/log.hpp"
#include "engine/physics/point_effector.hpp"
#include "shot_fixture.hpp"

using namespace game;
using namespace weapons_test;

namespace {

class area : public shot_world {
protected:
    void SetUp() override {
        shot_world::SetUp();
        start_shooting();
    }

    // A unit with a 1 x 1 box centred on `at`, on a team's unit layer.
    unit& box_unit(engine::vec2 at, int layer = engine::physics_layers::enemy) {
        engine::object& o = scene->create("box unit");
        o.set_active(false);  // the box is looked up as the unit wakes
        o.set_layer(layer);
        o.set_position(at);
        // The unit is given no collider, so in these tests an explosion has to reach it through
        // its bounds.
        auto& u = o.add_component<unit>();
        u.bounds_header = "box";
        u.max_health = 100;
        o.set_active(true);
        return u;
    }
    // Turns the health fraction into points: 0.92 of 100 left means 8 taken.
    static float damage_taken(const unit& u) { return (1 - u.current_health) * u.max_health; }

    // An explosion of the player's team at `at`, not yet gone off.
    game::expl& blast(engine::vec2 at, engine::object** field = nullptr) {
        engine::object& o = scene->create("blast");
        // The explosion sleeps so that a test can change or configure it first. go_off then wakes
        // it and runs the frame in which it does its damage.
        o.set_active(false);
        o.set_layer(engine::physics_layers::player);
        o.set_position(at);
        auto& e = o.add_component<game::expl>();
        engine::object& f = scene->create("field", &o);
        // The effector works on bodies inside this collider, which is a trigger so that it pushes
        // without being solid.
        f.add_component<engine::circle_collider>().set_trigger(true);
        f.add_component<engine::point_effector>();
        if (field) *field = &f;
        return e;
    }
    void go_off(game::expl& e) {
        e.owner().set_active(true);
        frames(1);
    }
};

}  // namespace

// The default explosion has radius 2 and damage 8. With t as distance / radius, the factor is 1 -
// 3t^2 + 2t^3. The first box reaches from x = -0.2 to 0.8 and so covers the centre: distance 0,
// full damage.
TEST_F(area, damage_falls_off_with_the_distance_to_the_box) {
    // The box's near edge is 0.5 from its centre.
    unit& inside = box_unit({0.3f, 0});
    unit& half = box_unit({1.5f, 0});     // edge at 1 = half the radius
    // 2.5 - 0.5 = 2 makes t = 1, where the curve is 0. The unit is within reach and still loses
    // nothing.
    unit& edge = box_unit({2.5f, 0});     // edge at exactly the radius
    unit& beyond = box_unit({2.51f, 0});  // a hair farther
    go_off(blast({0, 0}));
    EXPECT_NEAR(damage_taken(inside), 8, 1e-4);
    EXPECT_NEAR(damage_taken(half), 4, 1e-4);  // 1 - 3/4 + 2/8 = 0.5
    EXPECT_NEAR(damage_taken(edge), 0, 1e-4);
    EXPECT_NEAR(damage_taken(beyond), 0, 1e-4);
    EXPECT_FALSE(beyond.is_killed);
}

TEST_F(area, the_shooters_team_and_the_throwers_team_are_spared) {
    // All three units stand on the centre of the blast, so distance cannot explain a difference
    // and only the layers decide.
    unit& own = box_unit({0, 0}, engine::physics_layers::player);
    // A unit four layers below the explosion's own also counts as its team.
    unit& four_below = box_unit({0, 0}, engine::physics_layers::player - 4);
    unit& enemy = box_unit({0, 0}, engine::physics_layers::enemy);
    go_off(blast({0, 0}));
    EXPECT_NEAR(damage_taken(own), 0, 1e-4);
    EXPECT_NEAR(damage_taken(four_below), 0, 1e-4);
    EXPECT_NEAR(damage_taken(enemy), 8, 1e-4);
}

TEST_F(area, units_outside_the_playable_view_are_not_reached) {
    // The test camera shows x from -aspect*10 to +aspect*10 above the ground at y = -5.
    bounds view = info::world_rect();
    float right = view.max().x;
    // Both boxes are 0.7 - 0.5 = 0.2 from the blast, well within the radius of 2. What tells them
    // apart is that this one starts 0.2 beyond the right edge of the view.
    unit& out = box_unit({right + 0.7f, 0});
    unit& in = box_unit({right - 0.7f, 0});
    go_off(blast({right, 0}));
    EXPECT_NEAR(damage_taken(out), 0, 1e-4);
    EXPECT_GT(damage_taken(in), 0);
}

TEST_F(area, a_configured_explosion_reaches_farther_hits_harder_and_looks_bigger) {
    unit& at_three = box_unit({3.5f, 0});  // edge 3 away
    game::expl& e = blast({0, 0});
    e.owner().set_local_scale(engine::vec2{2, 2});
    bowConfig bc;
    bc.spellTime = 1;
    bc.spellEffect = 4;
    // The configuration goes in before the explosion wakes. The expected values tally with 2 + 1 =
    // 3 for the radius and 8 + 4 = 12 for the damage, while o_range keeps the radius from before.
    e.owner().send_message("config", std::make_shared<bowConfig>(bc));
    EXPECT_TRUE(e.wasConfiged);
    EXPECT_FLOAT_EQ(e.o_range, 2);
    EXPECT_FLOAT_EQ(e.radius, 3);
    EXPECT_FLOAT_EQ(e.damage, 12);
    unit& near = box_unit({0, 0});
    go_off(e);
    // The scale follows the reach: 3 / 2 = 1.5, and 2 * 1.5 = 3.
    EXPECT_FLOAT_EQ(e.owner().local_scale().x, 3);  // 1.5 times as large
    EXPECT_NEAR(damage_taken(near), 12, 1e-4);
    EXPECT_NEAR(damage_taken(at_three), 0, 1e-4);  // the very edge of the new reach
}

TEST_F(area, the_blast_pushes_for_one_step_and_goes_after_its_life_time) {
    engine::object* field = nullptr;
    game::expl& e = blast({0, 0}, &field);
    field->get_component<engine::point_effector>()->set_strength(50);
    engine::handle<engine::object> f(field), whole(&e.owner());
    engine::object& crate = scene->create("crate");
    crate.set_position(engine::vec2{0.3f, 0});
    auto& body = crate.add_component<engine::rigidbody>();
    // Without gravity the blast is the only thing that can change the crate's velocity.
    body.set_gravity_scale(0);
    crate.add_component<engine::circle_collider>().set_radius(0.1f);
    e.owner().set_active(true);
    steps(1);
    float pushed = body.velocity().x;
    EXPECT_GT(pushed, 0);
    steps(5);
    // Five more steps leave the speed untouched, because the field is already gone. The explosion
    // itself stays until its life time ends.
    EXPECT_FLOAT_EQ(body.velocity().x, pushed);  // no second push
    EXPECT_FALSE(f);
    EXPECT_TRUE(whole);
    seconds(3);
    EXPECT_FALSE(whole);
}

TEST_F(area, an_explosion_without_a_field_still_wounds_and_goes) {
    engine::object& o = scene->create("bare");
    o.set_active(false);
    o.set_layer(engine::physics_layers::player);
    auto& e = o.add_component<game::expl>();
    // 0.5 s is shorter than the 0.6 s waited below. The missing child must stop neither the damage
    // nor the removal.
    e.discrete_life_time = 0.5f;
    engine::handle<engine::object> whole(&o);
    unit& u = box_unit({0, 0});
    o.set_active(true);
    frames(1);
    EXPECT_NEAR(damage_taken(u), 8, 1e-4);
    seconds(0.6);
    EXPECT_FALSE(whole);
}

TEST_F(area, the_point_test_measures_to_the_nearest_box_point) {
    engine::object& spell = scene->create("spell");
    spell.set_layer(engine::physics_layers::player);
    spell.set_position(engine::vec2{0, 0});
    unit& u = box_unit({3, 1});  // box from (2.5, 0.5) to (3.5, 1.5)
    float d = 0;
    EXPECT_TRUE(game::expl::globalCheckSpell2(spell, 3, &u, d, {0, 0}));
    // The nearest point of the box is (2.5, 0.5), at sqrt(6.5), about 2.55. That is inside a reach
    // of 3 and just outside the 2.5 tried next.
    EXPECT_NEAR(d, std::sqrt(2.5f * 2.5f + 0.5f * 0.5f), 1e-5);
    EXPECT_FALSE(game::expl::globalCheckSpell2(spell, 2.5f, &u, d, {0, 0}));
    // The distance is taken from the point passed in, not from the spell's own position at the
    // origin. A reach of 0 is enough, because 0 <= 0 holds.
    EXPECT_TRUE(
        game::expl::globalCheckSpell2(spell, 0, &u, d, {3, 1}));  // the pivot inside the box
    EXPECT_FLOAT_EQ(d, 0);
    u.kill();
    EXPECT_FALSE(game::expl::globalCheckSpell2(spell, 100, &u, d, {0, 0}));
    // For a dead unit the distance becomes the largest float, so a caller comparing distances will
    // not take it for the nearest.
    EXPECT_EQ(d, std::numeric_limits<float>::max());
    EXPECT_FALSE(game::expl::globalCheckSpell(spell, nullptr));
}

TEST_F(area, the_box_test_is_zero_for_touching_boxes_and_the_gap_otherwise) {
    engine::object& spell = scene->create("spell");
    spell.set_layer(engine::physics_layers::player);
    unit& u = box_unit({3, 0});  // x from 2.5 to 3.5
    struct row {
        bounds spell_box;
        float d;
    };
    const row rows[] = {
        {{{0, 0, 0}, {1, 1, 0}}, 1.5f},     // gap from x = 1 to 2.5
        {{{2, 0, 0}, {0.5f, 0.2f, 0}}, 0},  // edges touch
        {{{3, 0, 0}, {0.1f, 0.1f, 0}}, 0},  // inside the unit's box
        {{{3, 0, 0}, {5, 5, 0}}, 0},        // the unit inside the spell's box
    };
    for (std::size_t k = 0; k < std::size(rows); ++k) {
        // -1 is no possible distance, so a call that left d unwritten would fail on every row,
        // those expecting 0 included.
        float d = -1;
        EXPECT_TRUE(game::expl::globalCheckSpell2(spell, rows[k].spell_box, 2, &u, d)) << k;
        EXPECT_NEAR(d, rows[k].d, 1e-5) << k;
    }
    // Diagonal: from the spell box's corner (1, 0.5) to the unit box's nearest point.
    float d = 0;
    // The spell's box ends at x = 1 and y = 2.5, the unit's starts at x = 2.5 and has its top at y
    // = 0.5. The gaps of 1.5 and 2 make 2.5, beyond the reach of 1, yet d still receives the true
    // gap.
    EXPECT_FALSE(game::expl::globalCheckSpell2(spell, {{0, 3, 0}, {1, 0.5f, 0}}, 1, &u, d));
    EXPECT_NEAR(d, std::sqrt(1.5f * 1.5f + 2.0f * 2.0f), 1e-5);
}

TEST_F(area, debug_prints_the_reasons_on_one_line) {
    engine::object& spell = scene->create("spell");
    spell.set_layer(engine::physics_layers::player);
    unit& u = box_unit({3, 0});
    u.owner().set_name("swordm");
    engine::log::capture cap;
    game::expl::debug(spell, {{0, 0, 0}, {1, 1, 0}}, 2, &u);
    ASSERT_EQ(cap.entries().size(), 1u);
    // The text is compared whole, spaces included. The 1.5 is the gap from x = 1 to 2.5 and the 2
    // is the range passed in. The conditions follow one by one, with the combined result last.
    EXPECT_EQ(cap.entries()[0].message,
              "d and range 1.5  2 ,transform spell ,x swordm ,!x.iskilled True , layer4 True , "
              "layer True ,!bounds_disabled True ,d<=range True ,global True");
}

TEST_F(area, the_curve_reads_from_assets_and_stays_flat_beyond_its_keys) {
    falloff_curve c = falloff_curve::ease_out();
    // The curve has keys from 0 to 1. Outside them it holds the value of the nearest end: 1
    // before, 0 after.
    EXPECT_FLOAT_EQ(c.evaluate(-1), 1);
    EXPECT_FLOAT_EQ(c.evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(c.evaluate(2), 0);
    assets.write(
        "spells/boom",
        {{"name", "boom"},
         {"components",
          json::array({{{"type", "expl"},
                        {"radius", 4},
                        {"damage_to_distance", json::array({{{"time", 0}, {"value", 1}},
                                                            {{"time", 1}, {"value", 1}}})}}})}});
    engine::log::capture cap;
    auto p = engine::assets::load_prefab("spells/boom");
    ASSERT_TRUE(p);
    EXPECT_EQ(cap.count(engine::log_level::error), 0);
    const game::expl* e = p->root().get_component<game::expl>();
    EXPECT_FLOAT_EQ(e->radius, 4);
    // Both keys read from the asset are 1, so the curve is flat. The default would give 1 - 2.43 +
    // 1.458 = 0.028 here, which shows that the asset's curve replaced it.
    EXPECT_FLOAT_EQ(e->damage_to_distance.evaluate(0.9f), 1);
}
