/*
 * Checks the helpers that take over or add to an enemy's movement: jumping, falling, bobbing,
 * working a machine and a balloon's rope ends. Enemies come from the fixture, with a jumper made
 * by giving enemy_at another controller type, and a helper component is then added to the same
 * object. Falling units and workers switch the enemy's own controller off while they are in charge
 * and hand control back afterwards, so these tests watch enabled() as well as positions.
 */
#include <gtest/gtest.h>

#include "contracts/info.hpp"
#include "enemy_fixture.hpp"
#include "engine/render/line.hpp"
#include "units/ballon2.hpp"
#include "units/fallen_unit.hpp"
#include "units/fly_float.hpp"
#include "units/jumber_controller.hpp"
#include "units/machine_worker.hpp"

namespace units_test {
namespace {

class enemy_helpers : public enemy_fixture {};

TEST_F(enemy_helpers, a_jumper_jumps_and_steps_back_halfway_and_still_reaches_and_attacks) {
    auto& t = target_at(0);
    enemy e = enemy_at<game::jumber_controller>(t, 16, 3);
    // The fixture keeps a base pointer; the cast is valid because enemy_at was told to create this
    // very type.
    auto* jc = static_cast<game::jumber_controller*>(e.ec);
    float start = e.u->owner().position().x;
    steps(1);
    EXPECT_EQ(jc->start_posx, start);
    int backs = 0, near_backs = 0;
    float last = start;
    // Runs one step at a time so that every single step back is seen, and stops at the first blow
    // or after 60 s.
    for (int i = 0; i < 3000 && e.w->attacks.empty(); ++i) {
        steps(1);
        float x = e.u->owner().position().x;
        // Enemies approach from the right, so a growing x is a step away from the target. The
        // small margin keeps rounding from counting as one.
        if (x > last + 1e-5f) {
            ++backs;
            EXPECT_EQ(e.u->life_state, "back");
            if (info::distance(*e.u, t) < 2) ++near_backs;
        }
        last = x;
    }
    EXPECT_GT(backs, 0);
    // No step back may happen within 2 units of the target, where it could keep the jumper from
    // ever settling in range.
    EXPECT_EQ(near_backs, 0);
    EXPECT_FALSE(e.w->attacks.empty());
    // It keeps facing the castle through every step back.
    EXPECT_GT(e.u->owner().local_scale().x, 0);
    EXPECT_LE(info::distance(*e.u, t), e.u->range);
}

TEST_F(enemy_helpers, a_jumper_attacks_on_the_standard_rhythm_and_loads_at_every_wind_up) {
    auto& t = target_at(0);
    enemy e = enemy_at<game::jumber_controller>(t, 12, 3);
    steps(3000);
    ASSERT_EQ(e.reach->reached.size(), 0u);  // the jumper reaches its target silently
    ASSERT_GE(e.w->attacks.size(), 3u);
    // The tolerance covers the 0.025 s random part of the wind-up and one 0.02 s step.
    EXPECT_NEAR(e.w->attacks[1] - e.w->attacks[0], 1.7, 0.05);
    EXPECT_GE(e.w->loads.size(), e.w->attacks.size());
}

TEST_F(enemy_helpers, a_ranged_jumper_keeps_its_rhythm_where_dodging_is_likeliest) {
    // Range 12 out of a 40-unit walk: in range it stands near the middle of its approach,
    // where the dodge chance is high.
    auto& t = target_at(0);
    enemy e = enemy_at<game::jumber_controller>(t, 28, 3);
    e.u->range = 12;
    // enemy_at placed the unit for a range of 0.5, so it is placed again for 12: 0.8 + 12 + 28 =
    // 40.8 from the target. At speed 3 the 28 units take about 9 s of the 30 s run.
    e.u->owner().set_position(engine::vec2{t.owner().position().x + 0.8f + 12 + 28, 0});
    steps(1500);
    ASSERT_GE(e.w->attacks.size(), 5u);
    for (std::size_t i = 1; i < e.w->attacks.size(); ++i)
        EXPECT_NEAR(e.w->attacks[i] - e.w->attacks[i - 1], 1.7, 0.05);
}

TEST_F(enemy_helpers, a_fallen_unit_drops_lands_stunned_and_hurt) {
    auto& t = target_at(-20);
    enemy e = enemy_at(t, 10);
    e.u->max_health = 4;
    e.u->owner().set_position(engine::vec2{e.u->owner().position().x, 6});
    auto& f = e.u->owner().add_component<game::fallen_unit>();
    steps(2);
    // While it falls the unit must not walk, so its controller is off until the landing.
    EXPECT_FALSE(e.ec->enabled());
    float y = e.u->owner().position().y;
    EXPECT_LT(y, 6);
    steps(200);
    EXPECT_FALSE(f.enabled());
    // The lower edge of the box, not the object's origin, comes to rest on the ground.
    EXPECT_NEAR(e.u->bounds().min().y, info::land_y(), 1e-4);
    EXPECT_TRUE(e.ec->enabled());
    EXPECT_NEAR(e.u->current_health, 0.75f, 1e-5);
    // Stunned for a second after landing, then it walks.
    EXPECT_LT(e.ec->freeze, 1);
}

TEST_F(enemy_helpers, a_landing_stuns_for_one_second) {
    auto& t = target_at(-20);
    enemy e = enemy_at(t, 10);
    e.u->owner().set_position(engine::vec2{e.u->owner().position().x, 0.05f});
    auto& f = e.u->owner().add_component<game::fallen_unit>();
    // Stops on the very step the fall ends, so the stun is counted from the landing and not from
    // the drop.
    for (int i = 0; i < 100 && f.enabled(); ++i) steps(1);
    ASSERT_TRUE(e.ec->enabled());
    float x = e.u->owner().position().x;
    // 45 steps are 0.9 s, still inside the stun; ten more make 1.1 s, by which time it must have
    // moved.
    steps(45);
    EXPECT_EQ(e.u->owner().position().x, x);
    steps(10);
    EXPECT_LT(e.u->owner().position().x, x);
}

TEST_F(enemy_helpers, fly_float_bobs_between_its_bounds_one_way_per_period) {
    auto& o = s.create("flyer");
    o.set_local_position(engine::vec3{0, 2, 0});
    auto& f = o.add_component<game::fly_float>();
    f.height = 0.5f;
    f.period = 0.4f;
    // Both start outside the possible heights, so the first sample replaces them. The flyer starts
    // at 2 with height 0.5, hence the limits 1.5 and 2.5.
    float lo = 10, hi = -10;
    std::vector<float> ys;
    for (int i = 0; i < 200; ++i) {
        steps(1);
        float y = o.local_position().y;
        lo = std::min(lo, y);
        hi = std::max(hi, y);
        ys.push_back(y);
    }
    EXPECT_GE(lo, 1.5f - 1e-4f);
    EXPECT_LE(hi, 2.5f + 1e-4f);
    // Staying within the limits is not enough: the motion must also come within 0.06 of both.
    EXPECT_LT(lo, 1.56f);
    EXPECT_GT(hi, 2.44f);
    // Rising in one period, falling in the next.
    EXPECT_LT(ys[2], ys[10]);
    // A period of 0.4 s is 20 steps, so samples 2 and 10 lie in the first period and 23 and 31 in
    // the second.
    EXPECT_GT(ys[23], ys[31]);
}

TEST_F(enemy_helpers, a_worker_walks_to_its_machine_and_works_it_only_while_there) {
    auto& t = target_at(-30);
    enemy machine = enemy_at(t, 20);
    // The worker starts 6 units behind the machine and is twice as fast, so it can catch up even
    // when the machine is walking.
    enemy worker = enemy_at(t, 26, 2);
    auto& w = worker.u->owner().add_component<game::machine_worker>();
    w.machine = engine::handle<unit_with_props>(machine.u);
    // Re-enabling picks the machine up, as a worker whose machine is authored does at creation.
    w.set_enabled(false);
    w.set_enabled(true);
    // Enabling the worker part turns the unit's own controller off, so the walk below heads for
    // the machine and not for the target.
    EXPECT_FALSE(worker.ec->enabled());
    float x = worker.u->owner().position().x;
    steps(5);
    EXPECT_LT(worker.u->owner().position().x, x);
    EXPECT_FALSE(w.touch_machine);
    // The machine stands idle until the worker touches it.
    EXPECT_FALSE(machine.ec->enabled());
    float mx = machine.u->owner().position().x;
    steps(400);
    EXPECT_TRUE(w.touch_machine);
    EXPECT_TRUE(machine.ec->enabled());
    // The 0.05 on top allows for the worker's last step of 0.04.
    EXPECT_LT(info::distance(*worker.u, *machine.u), info::i().catapult_worker_epsilon + 0.05f);
    EXPECT_LT(machine.u->owner().position().x, mx);
    // A dead worker leaves the machine abandoned: it attacks no more.
    const std::size_t attacks = machine.w->attacks.size();
    worker.u->kill();
    EXPECT_TRUE(machine.ec->abandoned);
    steps(200);
    EXPECT_EQ(machine.w->attacks.size(), attacks);
}

TEST_F(enemy_helpers, a_worker_whose_machine_is_gone_goes_back_to_its_own_controller) {
    auto& t = target_at(-30);
    enemy machine = enemy_at(t, 20);
    enemy worker = enemy_at(t, 26, 2);
    auto& w = worker.u->owner().add_component<game::machine_worker>();
    w.machine = engine::handle<unit_with_props>(machine.u);
    w.set_enabled(false);
    w.set_enabled(true);
    // Without this the final check would prove nothing, since the controller might never have been
    // off.
    ASSERT_FALSE(worker.ec->enabled());
    engine::destroy(machine.u->owner());
    steps(2);
    EXPECT_FALSE(w.enabled());
    EXPECT_TRUE(worker.ec->enabled());
}

TEST_F(enemy_helpers, a_balloon_remembers_its_rope_ends_on_its_head) {
    auto& o = s.create("balloon");
    o.set_position(engine::vec2{3, 4});
    auto& head = s.create("head", &o);
    head.set_local_position(engine::vec3{0, 2, 0});
    auto& rope = s.create("rope", &o);
    rope.set_local_position(engine::vec3{1, 0, 0});
    rope.set_local_scale(engine::vec3{2, 2, 1});
    auto& l = rope.add_component<engine::line>();
    l.points = {{0.5f, 1}, {0, -3}};
    auto& b = o.add_component<game::ballon2>();
    steps(1);
    // The test never assigns head; the component finds the child itself.
    ASSERT_EQ(b.head.get(), &head);
    // One entry for the rope, not one for each of its points.
    ASSERT_EQ(b.lines_pivot.size(), 1u);
    // (1, 0) + 2 x (0.5, 1) = (2, 2) under the balloon; the head sits at (0, 2).
    EXPECT_NEAR(b.lines_pivot[0].x, 2, 1e-4);
    EXPECT_NEAR(b.lines_pivot[0].y, 0, 1e-4);
}

}  // namespace
}  // namespace units_test
