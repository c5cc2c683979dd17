// How the dead land: a stickman's fall from a few metres is the same with the dead's fall
// speed limited as without, and a fall from far higher lands at the limit instead of being
// thrown back up off the ground.

#include "physics_fixture.hpp"

namespace physics_test {
namespace {

// What a player sees of a fall: how fast the body comes down, how far the landing throws
// its centre of mass back up, and how long it takes to lie still after landing.
struct fall {
    float impact = 0;         // m/s, the centre of mass's fastest fall
    float rise = 0;           // m, above where it was when the ground stopped it
    float asleep_after = -1;  // s after landing; -1: still awake after ten seconds
};

// How a ragdoll's mass is shared: as a stickman's (the torso five times a limb), or by the
// area of each part, as in the physics benchmark, where landings throw it higher.
enum class masses { stickman, by_area };

// A dead ragdoll as the game leaves one, dropped with its feet `height` above the ground
// and knocked over as a killed stickman is.
fall drop(float height, float knock, float fall_limit, masses m = masses::stickman) {
    scene s;
    physics_world world{s};
    world.set_dead_fall_speed(fall_limit);
    std::vector<rigidbody*> parts = drop_dead_ragdoll(s, height).parts;
    if (m == masses::by_area)
        for (std::size_t i = 0; i < parts.size(); ++i)
            parts[i]->set_mass(ragdoll_parts[i].size.x * ragdoll_parts[i].size.y);
    s.step(s.clock().fixed_delta);
    parts.front()->add_angular_impulse(-knock);

    fall f;
    float fastest = 0, landed_at = 0, landing_y = 0;
    bool landed = false;
    const double dt = s.clock().fixed_delta;
    for (int step = 1; step * dt <= 10; ++step) {
        s.step(dt);
        float mass = 0, y = 0, vy = 0;
        bool awake = false;
        for (rigidbody* rb : parts) {
            mass += rb->mass();
            y += rb->mass() * rb->position().y;
            vy += rb->mass() * rb->velocity().y;
            awake = awake || rb->awake();
        }
        y /= mass;
        vy /= mass;
        if (!landed) {
            fastest = std::min(fastest, vy);
            // The ground has taken half its speed.
            if (fastest < -1 && vy > fastest * 0.5f) {
                landed = true;
                landed_at = static_cast<float>(step * dt);
                landing_y = y;
            }
            continue;
        }
        f.rise = std::max(f.rise, y - landing_y);
        if (!awake) {
            f.asleep_after = static_cast<float>(step * dt) - landed_at;
            break;
        }
    }
    f.impact = -fastest;
    return f;
}

TEST(dead_falls, a_stickmans_fall_is_the_same_with_the_fall_limit) {
    // Killed where it stands, or falling from a flyer a few metres up: 6 to 14 m/s.
    struct row {
        float height, knock;
        masses m;
    };
    for (row r :
         {row{0.2f, 4, masses::stickman}, row{2, 4, masses::stickman}, row{5, 0, masses::stickman},
          row{5, 4, masses::stickman}, row{9, 4, masses::stickman}, row{11, 4, masses::stickman},
          row{2, 4, masses::by_area}, row{8, 4, masses::by_area}}) {
        SCOPED_TRACE(testing::Message() << "from " << r.height << " m, knocked " << r.knock
                                        << (r.m == masses::by_area ? ", mass by area" : ""));
        fall limited = drop(r.height, r.knock, 20, r.m), free = drop(r.height, r.knock, 0, r.m);
        EXPECT_GT(limited.impact, 2.0f);
        EXPECT_LT(limited.impact, 15.0f);
        EXPECT_NEAR(limited.impact, free.impact, 1e-4f);
        EXPECT_NEAR(limited.rise, free.rise, 1e-4f);
        EXPECT_NEAR(limited.asleep_after, free.asleep_after, 1e-4f);
    }
}

TEST(dead_falls, a_far_higher_fall_lands_at_the_limit_and_is_not_thrown_back_up) {
    // The top of the benchmark's column of 120 of the dead: 35 m/s without the limit.
    fall limited = drop(61, 4, 20, masses::by_area), free = drop(61, 4, 0, masses::by_area);
    EXPECT_GT(free.impact, 33.0f);
    EXPECT_NEAR(limited.impact, 20.0f, 0.3f);
    EXPECT_LT(limited.rise, 1.0f) << "about what a 20 m/s landing gives";
    EXPECT_GT(free.rise, 3 * limited.rise) << "the landing the limit is for";
}

TEST_F(physics_fixture, only_the_fall_of_the_dead_is_limited) {
    object& living = box_body({-5, 40});
    object& thrown = box_body({5, 40});
    body_of(thrown).set_parks_when_asleep(true);
    body_of(thrown).set_velocity({30, 25});  // flung up and away, as a blast throws them
    object& falling = box_body({15, 60});
    body_of(falling).set_parks_when_asleep(true);
    run_steps(1);
    EXPECT_NEAR(body_of(thrown).velocity().x, 30, 1e-3f);
    EXPECT_GT(body_of(thrown).velocity().y, 24);
    run(2.5);
    EXPECT_LT(body_of(living).velocity().y, -24) << "the living fall as fast as they fall";
    EXPECT_NEAR(body_of(falling).velocity().y, -world.dead_fall_speed(), 1e-3f);
    EXPECT_NEAR(body_of(thrown).velocity().x, 30, 1e-3f) << "sideways it keeps its speed";
    world.set_dead_fall_speed(0);
    run(0.5);
    EXPECT_LT(body_of(falling).velocity().y, -24) << "0 lifts the limit";
}

}  // namespace
}  // namespace physics_test
