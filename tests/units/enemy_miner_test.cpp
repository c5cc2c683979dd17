/*
 * Drives a digging enemy through its whole approach, a stun in mid-dig and a death underground.
 * Each test places a target, has the fixture build a miner to its right, then advances time in
 * steps and reads position, visibility and recorded attacks. The body, the health bar and the
 * trail are separate child objects, so their active flags show whether it is under or above
 * ground.
 */
#include <gtest/gtest.h>

#include "contracts/info.hpp"
#include "enemy_fixture.hpp"
#include "units/miner.hpp"

namespace units_test {
namespace {

class enemy_miner : public enemy_fixture {
protected:
    struct digger {
        game::miner* m;
        noting_weapon* w;
        engine::object* body;
        engine::object* bar;
        engine::object* trail;
    };
    // A miner with a body, a health bar and an earth trail, `gap` beyond its range.
    digger make(const unit_with_props& target, float gap) {
        engine::object& o = s.create("miner");
        engine::object& body = s.create("root", &o);
        s.create("part", &body).add_component<engine::sprite>();
        engine::object& bar = s.create("bar", &o);
        s.create("static", &bar).add_component<engine::sprite>();
        s.create("move", &bar).add_component<engine::sprite>();
        engine::object& trail = s.create("ground_effect", &o);
        auto& w = o.add_component<noting_weapon>();
        auto& m = o.add_component<game::miner>();
        m.bounds_header = "stickman";
        m.local_bounds(bounds{{0, 1.6f, 0}, {0.5f, 1.6f, 0}});
        m.speed = 2;
        m.range = 0.5f;
        // With range 0.5 and a gap of 6 the miner starts 7.3 to the right of the target, so
        // approaching means x falls.
        o.set_position(engine::vec2{target.owner().position().x + 0.8f + m.range + gap, 0});
        return {&m, &w, &body, &bar, &trail};
    }
};

TEST_F(enemy_miner, digs_hidden_to_the_wall_comes_up_and_strikes) {
    auto& t = target_at(0);
    digger d = make(t, 6);
    float x = d.m->owner().position().x;
    steps(5);
    EXPECT_TRUE(d.m->digging());
    EXPECT_FALSE(d.body->active_self());
    EXPECT_FALSE(d.bar->active_self());
    EXPECT_TRUE(d.trail->active_self());
    EXPECT_EQ(d.m->local_bounds(), d.m->dig_bounds);
    EXPECT_LT(d.m->owner().position().x, x);
    EXPECT_EQ(d.m->life_state, "move");
    steps(400);
    EXPECT_FALSE(d.m->digging());
    EXPECT_TRUE(d.body->active_self());
    EXPECT_TRUE(d.bar->active_self());
    EXPECT_FALSE(d.trail->active_self());
    EXPECT_EQ(d.m->local_bounds().extents.y, 1.6f);
    EXPECT_LE(info::distance(*d.m, t), d.m->range);
    ASSERT_GE(d.w->attacks.size(), 2u);
    EXPECT_NEAR(d.w->attacks[1] - d.w->attacks[0], 1.7, 0.05);
}

TEST_F(enemy_miner, a_stun_stops_the_digging) {
    auto& t = target_at(0);
    digger d = make(t, 6);
    steps(2);
    d.m->freeze = 0.5f;
    float x = d.m->owner().position().x;
    // The half-second stun outlasts these 20 steps and ends within the next 10.
    steps(20);
    EXPECT_EQ(d.m->owner().position().x, x);
    steps(10);
    EXPECT_LT(d.m->owner().position().x, x);
}

TEST_F(enemy_miner, a_miner_killed_underground_comes_up_to_fall) {
    auto& t = target_at(0);
    digger d = make(t, 6);
    steps(5);
    // Without this check the test could pass for a miner that never went under.
    ASSERT_FALSE(d.body->active_self());
    d.m->kill();
    EXPECT_TRUE(d.body->active_self());
    EXPECT_FALSE(d.trail->active_self());
    // Read after the kill, so the comparison shows that a dead miner no longer advances.
    float x = d.m->owner().position().x;
    steps(50);
    EXPECT_EQ(d.m->owner().position().x, x);
    EXPECT_TRUE(d.w->attacks.empty());
}

}  // namespace
}  // namespace units_test
