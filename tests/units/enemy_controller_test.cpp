#include <gtest/gtest.h>

#include <cmath>

#include "contracts/info.hpp"
#include "enemy_fixture.hpp"
#include "engine/render/camera.hpp"

namespace units_test {
namespace {

class enemy_controller_test : public enemy_fixture {};

// The gaps between one attack and the next.
std::vector<double> gaps(const std::vector<double>& times) {
    // There is one gap fewer than there are times: 2.0, 3.7, 5.4 give 1.7 and 1.7. Starting at 1
    // means an empty list or a single time gives no gaps and nothing is read out of range.
    std::vector<double> out;
    for (std::size_t i = 1; i < times.size(); ++i) out.push_back(times[i] - times[i - 1]);
    return out;
}

// The fixture's enemy has a first delay of 0.8, a wind-up of 0.5 and a reload of 1.2. The first
// blow therefore comes 0.8 + 0.5 = 1.3 s after reaching, and later ones every 1.2 + 0.5 = 1.7 s. A
// reload factor of 0.5 halves the clock's speed and doubles both, to 2.6 and 3.4.
TEST_F(enemy_controller_test, attacks_on_the_rhythm_of_first_delay_wind_up_and_reload) {
    struct row {
        float reload_factor;
        double first, period;
    };
    for (row r : {row{1, 1.3, 1.7}, row{0.5, 2.6, 3.4}}) {
        SCOPED_TRACE(r.reload_factor);
        data::units().clear();
        auto& t = target_at(0);
        enemy e = enemy_at(t, 0.01f);
        (*e.u)[unit_prop::reload] = r.reload_factor;
        // 1100 steps are 22 s. The slow row needs 2.6 + 3 x 3.4 = 12.8 s for its fourth blow, so
        // both rows get the four that are asked for.
        steps(1100);
        ASSERT_EQ(e.reach->reached.size(), 1u);
        ASSERT_GE(e.w->attacks.size(), 4u);
        // Waits end when less than one fixed step is left, so a slower clock ends them up to
        // one step of its own earlier.
        double step = dt / r.reload_factor + 0.001;
        EXPECT_NEAR(e.w->attacks[0] - e.reach->reached[0], r.first, step);
        // The fixture's reload_effacti of 0.05 shifts the 0.5 s part of the period by up to 0.025
        // s, and that is stretched by the slower clock too. The tolerance is 0.046 at factor 1 and
        // 0.091 at 0.5.
        double spread = 0.025 / r.reload_factor + step;
        for (double g : gaps(e.w->attacks)) EXPECT_NEAR(g, r.period, spread);
        // Every wind-up loads the weapon and plays the blow.
        EXPECT_GE(e.w->loads.size(), e.w->attacks.size());
        // One load more than there are blows is allowed, for a wind-up still under way when the
        // run ends.
        EXPECT_LE(e.w->loads.size(), e.w->attacks.size() + 1);
        // rfind with position 0 can match at the start alone, so this asks whether the state
        // begins with "rt".
        EXPECT_EQ(e.u->life_state.rfind("rt", 0), 0u);
        engine::destroy(e.u->owner());
        engine::destroy(t.owner());
        steps(1);
    }
}

TEST_F(enemy_controller_test, reload_randomness_stays_within_its_fraction_and_varies) {
    auto& t = target_at(0);
    enemy e = enemy_at(t, 0.01f);
    e.u->reload_effacti = 0.2f;
    steps(3000);
    std::vector<double> g = gaps(e.w->attacks);
    ASSERT_GE(g.size(), 10u);
    auto [lo, hi] = std::minmax_element(g.begin(), g.end());
    EXPECT_GE(*lo, 1.2 + 0.5 * 0.8 - 0.021);
    EXPECT_LE(*hi, 1.2 + 0.5 * 1.2 + 0.021);
    EXPECT_GT(*hi - *lo, 0.05);
}

TEST_F(enemy_controller_test, walks_until_in_range_then_stops_and_reports_reaching) {
    auto& t = target_at(0);
    enemy e = enemy_at(t, 3, 2);
    float x0 = e.u->owner().position().x;
    steps(10);
    EXPECT_EQ(e.u->life_state, "move");
    EXPECT_TRUE(e.ec->is_moving);
    // Ten steps of 0.02 s at speed 2 cover 0.4, well inside the gap of 3, so the unit is still
    // walking.
    EXPECT_NEAR(x0 - e.u->owner().position().x, 10 * dt * 2, 1e-4);
    steps(200);
    float d = info::distance(*e.u, t);
    EXPECT_LE(d, e.u->range);
    // One step covers 0.04, so a unit that stops on the first step in range stands between 0.46
    // and 0.5 from the target.
    EXPECT_GT(d, e.u->range - dt * 2 - 1e-4);
    EXPECT_FALSE(e.ec->is_moving);
    float x1 = e.u->owner().position().x;
    steps(100);
    EXPECT_EQ(e.u->owner().position().x, x1);
    EXPECT_EQ(e.reach->reached.size(), 1u);
}

TEST_F(enemy_controller_test, enemies_arriving_at_the_wall_spread_out_and_all_fight) {
    auto& t = target_at(0);
    std::vector<enemy> crowd;
    for (int k = 0; k < 3; ++k) crowd.push_back(enemy_at(t, 0.5f + 1.5f * static_cast<float>(k)));
    steps(600);
    // The enemies come from the right, so the target's right edge is the line their centres must
    // not cross.
    const float front = t.distance_bounds().max().x;
    for (const enemy& e : crowd) {
        SCOPED_TRACE(e.u->owner().position().x);
        EXPECT_EQ(e.u->life_state.rfind("rt", 0), 0u);
        EXPECT_LE(info::distance(*e.u, t), e.u->range);
        EXPECT_FALSE(e.w->attacks.empty());
        EXPECT_GE(e.u->distance_bounds().center.x, front) << "never walks into the target";
    }
    for (std::size_t i = 0; i < crowd.size(); ++i)
        for (std::size_t j = i + 1; j < crowd.size(); ++j)
            EXPECT_GT(std::abs(crowd[i].u->owner().position().x - crowd[j].u->owner().position().x),
                      0.2f)
                << i << " and " << j << " stand on one spot";
}

TEST_F(enemy_controller_test, speed_factor_scales_the_walk) {
    auto& t = target_at(0);
    enemy e = enemy_at(t, 5, 2);
    (*e.u)[unit_prop::speed] = 0.5f;
    float x0 = e.u->owner().position().x;
    steps(50);
    // 50 x 0.02 x 2 x 0.5 = 1, a fifth of the gap, so arriving cannot cut the walk short.
    EXPECT_NEAR(x0 - e.u->owner().position().x, 50 * dt * 2 * 0.5f, 1e-4);
}

TEST_F(enemy_controller_test, a_unit_that_starts_in_range_waits_until_it_has_walked) {
    auto& t = target_at(0);
    // The negative gap puts the unit 0.3 from the target, inside its range of 0.5. Six seconds
    // would be plenty for several blows, yet the state stays empty because it never walked.
    enemy e = enemy_at(t, -0.2f);
    steps(300);
    EXPECT_TRUE(e.w->attacks.empty());
    EXPECT_EQ(e.u->life_state, "");
}

TEST_F(enemy_controller_test, leaving_range_mid_cycle_starts_over_with_the_first_delay) {
    auto& t = target_at(0);
    enemy e = enemy_at(t, 0.01f);
    // 20 steps are 0.4 s, half of the first delay. Moving the target then puts it out of range,
    // and the next blow must be measured from the second arrival, with nothing carried over from
    // the first.
    steps(20);
    ASSERT_EQ(e.u->life_state, "rt timer first attack");
    t.owner().set_position(engine::vec2{-1, 0});
    steps(1);
    EXPECT_EQ(e.u->life_state, "move");
    steps(200);
    ASSERT_EQ(e.reach->reached.size(), 2u);
    ASSERT_FALSE(e.w->attacks.empty());
    EXPECT_NEAR(e.w->attacks[0] - e.reach->reached[1], 1.3, 0.021);
}

TEST_F(enemy_controller_test, a_stun_holds_the_timer_and_the_animation) {
    auto& t = target_at(0);
    enemy e = enemy_at(t, 0.01f);
    steps(5);
    ASSERT_EQ(e.u->life_state, "rt timer first attack");
    float before = e.ec->timer;
    // freeze holds until the test sets it back to zero, while freezeFromSpell is a time that runs
    // down by itself. After 10 steps 0.3 s of the spell remains, and the following 20 steps
    // outlast it.
    e.ec->freeze = 1;
    steps(25);
    EXPECT_EQ(e.ec->timer, before);
    EXPECT_FALSE(e.anim->enabled());
    e.ec->freeze = 0;
    e.ec->freezeFromSpell = 0.5f;
    steps(10);
    EXPECT_EQ(e.ec->timer, before);
    EXPECT_FALSE(e.anim->enabled());
    steps(20);
    EXPECT_TRUE(e.anim->enabled());
    EXPECT_LT(e.ec->timer, before);
    EXPECT_EQ(e.ec->totalFreeze(), 0);
    steps(200);
    ASSERT_FALSE(e.w->attacks.empty());
    // 1.3 s of rhythm, 0.5 s of stun and the spell's 0.5 s on top.
    EXPECT_NEAR(e.w->attacks[0] - e.reach->reached[0], 1.3 + 0.5 + 0.5, 0.05);
}

TEST_F(enemy_controller_test, a_dead_target_makes_the_unit_walk_on_in_the_same_state) {
    auto& t = target_at(0);
    enemy e = enemy_at(t, 0.01f, 2);
    // Two seconds are enough for the first blow at about 1.3 s, so the target dies in the middle
    // of the cycle, with a blow already counted.
    steps(100);
    ASSERT_EQ(e.u->life_state.rfind("rt", 0), 0u);
    std::string state = e.u->life_state;
    std::size_t attacks = e.w->attacks.size();
    t.kill();
    float x = e.u->owner().position().x;
    steps(20);
    EXPECT_NEAR(x - e.u->owner().position().x, 20 * dt * 2, 1e-4);
    EXPECT_EQ(e.u->life_state, state);
    EXPECT_EQ(e.w->attacks.size(), attacks);
}

TEST_F(enemy_controller_test, without_a_target_it_walks) {
    enemy e = enemy_at(target_at(0), 1);
    // The weapon's own target and the castle handle set by target_at are both cleared, so neither
    // can give the controller something to aim at.
    e.w->target.reset();
    king::currentCastle().reset();
    float x = e.u->owner().position().x;
    steps(10);
    EXPECT_LT(e.u->owner().position().x, x);
    EXPECT_EQ(e.u->life_state, "");
}

TEST_F(enemy_controller_test, an_enemy_that_stalls_out_of_view_is_brought_into_reach) {
    s.create("camera").add_component<engine::camera>().half_height = 5;
    const float view_right = game::info::world_rect().max().x;
    enemy e = enemy_at(target_at(0), view_right + 20, 2);
    (*e.u)[unit_prop::speed] = 0;  // it would never come by itself
    EXPECT_FALSE(e.ec->in_reach());
    steps(1);
    const float x = e.u->owner().position().x;
    // Together with the step before, this ends about nine steps short of stall_limit, so the unit
    // must not have been moved yet. The long run after it goes well past the limit.
    steps(static_cast<int>(game::enemy_controller::stall_limit / dt) - 10);
    EXPECT_EQ(e.u->owner().position().x, x) << "a few seconds' wait is no stall";
    steps(60 * 30);
    EXPECT_TRUE(e.ec->in_reach());
    EXPECT_GT(e.u->owner().position().x, view_right - 3) << "only as far as the view";
    EXPECT_TRUE(e.w->attacks.empty());
}

TEST_F(enemy_controller_test, a_killed_unit_stops_its_controller) {
    auto& t = target_at(0);
    enemy e = enemy_at(t, 1, 2);
    steps(10);
    e.u->kill();
    EXPECT_FALSE(e.ec->enabled());
    float x = e.u->owner().position().x;
    // Eight seconds would be enough to walk the rest of the gap and strike several times, so
    // standing still here is not a matter of too little time.
    steps(400);
    EXPECT_EQ(e.u->owner().position().x, x);
    EXPECT_TRUE(e.w->attacks.empty());
    // Even switched on again by someone, a dead unit does nothing.
    e.ec->set_enabled(true);
    steps(100);
    EXPECT_EQ(e.u->owner().position().x, x);
    EXPECT_TRUE(e.w->attacks.empty());
}

TEST_F(enemy_controller_test,
       a_weapon_that_must_be_loaded_is_loaded_while_walking_only_before_the_first_blow) {
    auto& t = target_at(0);
    enemy e = enemy_at(t, 0.5f, 1);
    e.w->essential = true;
    steps(10);
    // The gap of 0.5 takes 25 steps at speed 1, so the unit is walking through all ten steps and
    // loads once in each.
    EXPECT_EQ(e.w->loads.size(), 10u);
    steps(200);
    ASSERT_FALSE(e.w->attacks.empty());
    // Walking again after the first blow loads nothing: the reload gate was set by it.
    t.owner().set_position(engine::vec2{-2, 0});
    std::size_t loads = e.w->loads.size();
    steps(20);
    EXPECT_EQ(e.u->life_state, "move");
    EXPECT_EQ(e.w->loads.size(), loads);
}

// The last 0.2 of the 0.5 s wind-up is 0.1 s, or five steps. Loading repeats on each of them, and
// up to two more are accepted for the steps at either end.
TEST_F(enemy_controller_test, late_loading_fills_the_end_of_every_wind_up) {
    auto& t = target_at(0);
    enemy e = enemy_at(t, 0.01f);
    e.ec->use_reload_proj_at = true;
    e.ec->reload_proj_at = 0.2f;
    steps(600);
    ASSERT_GE(e.w->attacks.size(), 2u);
    // Each load falls within dt + 0.2 x 0.5 s before the blow it prepares.
    std::size_t next = 0;
    std::vector<int> per_attack(e.w->attacks.size(), 0);
    // Both lists are in time order, so one index moving forward pairs a load with the first blow
    // at or after it. The tiny margin keeps a load made at the same moment as a blow with that
    // blow.
    for (double l : e.w->loads) {
        while (next < e.w->attacks.size() && e.w->attacks[next] < l - 1e-9) ++next;
        // Loads after the last blow belong to one that was not struck before the run ended, so
        // they are not counted.
        if (next == e.w->attacks.size()) break;
        EXPECT_LE(e.w->attacks[next] - l, dt + 0.1 + 1e-4);
        ++per_attack[next];
    }
    for (int n : per_attack) {
        EXPECT_GE(n, 5);
        EXPECT_LE(n, 7);
    }
}

}  // namespace
}  // namespace units_test
