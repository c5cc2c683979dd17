// The shot as a player sees it: the arrow leaves along the aim, arcs under gravity along a
// plain parabola, turns along its flight and sticks at the angle it arrived.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/colliders.hpp"
#include "engine/render/sprite.hpp"
#include "shot_fixture.hpp"

using namespace game;
using namespace weapons_test;

namespace {

class flight : public shot_world {
protected:
    // Loads, holds the aim for a moment and looses; returns the centre arrow.
    arrow& shoot(bow& b, float degrees_up, float pull) {
        b.load();
        for (int k = 0; k < 30; ++k) {
            b.when_man_aim(90 + degrees_up, pull);
            frames(1);
        }
        arrow* a = nocked(b)[static_cast<std::size_t>(b.extra)];
        b.attack();
        return *a;
    }
};

float forward_angle(const arrow& a) {
    return engine::angle_of(a.rbs[1]->owner().world_matrix().direction({0, 1}));
}

}  // namespace

TEST_F(flight, the_arrow_leaves_along_the_aim_and_follows_a_parabola) {
    start_shooting();
    bow& b = guard_with_bow("", {-8, 2});
    for (float up : {-20.0f, 10.0f, 40.0f}) {
        arrow& a = shoot(b, up, 0.8f);
        engine::vec2 start = centre_of(a);
        float speed = b.impulse_per_pull() * 0.8f / bow::arrow_flight().mass;
        EXPECT_NEAR(speed, 24, 1e-4);  // the guard's throw force 30 and an arrow of mass 1
        engine::vec2 v0 = engine::rotate({speed, 0}, up);
        const float dt = 0.02f, g = -9.81f;
        for (int n = 1; n <= 30; ++n) {
            steps(1);
            ASSERT_TRUE(a.flying()) << "step " << n;
            // Box2D's stepping: the velocity is updated before the position.
            engine::vec2 expected =
                start + v0 * (n * dt) + engine::vec2{0, g} * (dt * dt * n * (n + 1) / 2);
            EXPECT_NEAR(centre_of(a).x, expected.x, 0.02) << "up " << up << " step " << n;
            EXPECT_NEAR(centre_of(a).y, expected.y, 0.02) << "up " << up << " step " << n;
        }
        frames(300);  // let it land and go
        b.reloading_timer = 0;
    }
}

TEST_F(flight, the_arrow_turns_along_its_flight) {
    start_shooting();
    bow& b = guard_with_bow();
    arrow& a = shoot(b, 60, 1);
    float turned = 0, first = forward_angle(a);
    for (int n = 0; n < 600 && a.flying(); ++n) {
        steps(1);
        if (!a.flying()) break;
        engine::vec2 v = a.rbs[1]->velocity();
        EXPECT_LT(std::fabs(engine::delta_angle(forward_angle(a), engine::angle_of(v))), 2.5f)
            << "step " << n;
        turned = std::max(turned, std::fabs(engine::delta_angle(first, forward_angle(a))));
    }
    EXPECT_GT(turned, 90);  // from 60 degrees up to well past level on the way down
}

TEST_F(flight, the_arrow_sticks_in_the_ground_at_the_angle_it_arrived_and_goes_later) {
    start_shooting();
    bow& b = guard_with_bow();
    arrow& a = shoot(b, 30, 0.7f);
    engine::handle<arrow> alive(&a);
    engine::handle<engine::object> shaft(&a.rbs[0]->owner()), head(&a.rbs[1]->owner());
    float arrival = 0;
    for (int n = 0; n < 400 && !a.stuck(); ++n) {
        arrival = engine::angle_of(a.rbs[1]->velocity());
        steps(1);
    }
    ASSERT_TRUE(a.stuck());
    EXPECT_LT(arrival, -20);
    EXPECT_NEAR(engine::delta_angle(forward_angle(a), arrival), 0, 2.0f);
    EXPECT_EQ(head->parent()->name(), "#land");
    EXPECT_EQ(shaft->parent()->name(), "#land");
    EXPECT_FALSE(a.rbs[0]->simulated());
    EXPECT_FALSE(a.rbs[1]->simulated());
    EXPECT_TRUE(a.headMask->active_self());
    // The spark flies where the arrow stopped.
    engine::object* spark = scene->find("hit");
    ASSERT_NE(spark, nullptr);
    EXPECT_LT(distance(spark->position().xy(), a.headSpriteRenderer[0]->owner().position().xy()),
              1e-3f);
    // The tip is in the ground, the feathers above it.
    EXPECT_LT(head->position().y, -5 + 0.1f);
    EXPECT_GT(shaft->position().y, -5);
    engine::vec2 stuck_at = head->position().xy();
    float stuck_angle = forward_angle(a);
    seconds(2);
    EXPECT_EQ(head->position().xy(), stuck_at);
    EXPECT_FLOAT_EQ(forward_angle(a), stuck_angle);
    EXPECT_EQ(plays("arrow_hit1"), 1);
    seconds(3.1);
    EXPECT_FALSE(alive);
    EXPECT_FALSE(shaft);
    EXPECT_FALSE(head);
}

TEST_F(flight, an_arrow_stuck_in_a_unit_moves_with_it) {
    start_shooting();
    assets.write(
        "units/post",
        {{"name", "post"},
         {"components",
          json::array({{{"type", "unit"}, {"bounds_header", "box"}, {"max_health", 100}}})},
         {"children",
          json::array(
              {{{"name", "board"},
                {"components", json::array({{{"type", "box_collider"}, {"size", {0.6, 6}}}})}}})}});
    engine::object& post =
        engine::instantiate(*engine::assets::load_prefab("units/post"), engine::vec2{2, -2}, 0);
    EXTENSIONS::changeLayer(&post, engine::physics_layers::enemy);
    bow& b = guard_with_bow();
    arrow& a = shoot(b, 5, 0.8f);
    for (int n = 0; n < 100 && !a.stuck(); ++n) steps(1);
    ASSERT_TRUE(a.stuck());
    auto& target = *post.get_component<unit>();
    EXPECT_LT(target.current_health, 1);
    EXPECT_EQ(a.rbs[1]->owner().parent()->name(), "board");
    engine::vec2 before = a.rbs[1]->owner().position().xy();
    post.set_position(engine::vec2{5, 0});
    EXPECT_NEAR(a.rbs[1]->owner().position().x, before.x + 3, 1e-4);
    EXPECT_NEAR(a.rbs[1]->owner().position().y, before.y + 2, 1e-4);
}
