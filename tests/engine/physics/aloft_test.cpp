// The falling dead put their shapes away while nothing they meet is near, and fall, land
// and lie exactly as with their shapes; anything that needs the shapes brings them back.

#include "physics_fixture.hpp"

namespace physics_test {
namespace {

struct landing {
    int first_touch = -1;  // the step the ground was first met
    bool shapes_were_away = false;
    bool away_at_touch = false;
    std::vector<vec2> rest;  // where each part lies at the end
    std::vector<float> angles;
};

// A dead ragdoll dropped with its feet `height` above the ground, knocked over, as the game
// leaves one, watched for six seconds.
landing drop(float height, float knock, bool shed) {
    scene s;
    physics_world world{s};
    world.set_sheds_shapes_aloft(shed);
    dead_drop d = drop_dead_ragdoll(s, height);
    auto& heard = d.ground->add_component<recorder>();
    std::vector<rigidbody*>& parts = d.parts;
    s.step(s.clock().fixed_delta);
    parts.front()->add_angular_impulse(-knock);
    landing l;
    for (int step = 1; step <= 300; ++step) {
        s.step(s.clock().fixed_delta);
        bool away = false;
        for (rigidbody* rb : parts) away = away || rb->shapes_away();
        l.shapes_were_away = l.shapes_were_away || away;
        if (heard.collision_enters > 0 && l.first_touch < 0) {
            l.first_touch = step;
            l.away_at_touch = away;
        }
    }
    for (rigidbody* rb : parts) {
        l.rest.push_back(rb->position());
        l.angles.push_back(rb->rotation());
    }
    return l;
}

TEST(dead_aloft, a_fall_lands_and_lies_the_same_with_its_shapes_put_away_on_the_way) {
    struct row {
        float height, knock;
        bool away;  // whether the fall is long enough to put them away
    };
    for (row r : {row{0.2f, 4, false}, row{3, 0, true}, row{12, 4, true}, row{30, 0, true},
                  row{61, 4, true}}) {
        SCOPED_TRACE(testing::Message() << "from " << r.height << " m, knocked " << r.knock);
        landing kept = drop(r.height, r.knock, false), shed = drop(r.height, r.knock, true);
        EXPECT_EQ(shed.shapes_were_away, r.away);
        EXPECT_FALSE(kept.shapes_were_away);
        EXPECT_FALSE(shed.away_at_touch) << "back before the ground";
        ASSERT_GT(kept.first_touch, 0);
        EXPECT_EQ(shed.first_touch, kept.first_touch);
        for (std::size_t i = 0; i < kept.rest.size(); ++i) {
            EXPECT_NEAR(shed.rest[i].x, kept.rest[i].x, 1e-3f) << ragdoll_parts[i].name;
            EXPECT_NEAR(shed.rest[i].y, kept.rest[i].y, 1e-3f) << ragdoll_parts[i].name;
            EXPECT_NEAR(shed.angles[i], kept.angles[i], 0.1f) << ragdoll_parts[i].name;
        }
    }
}

// A dead box high above the ground, its shapes away after a step.
class dead_aloft_fixture : public physics_fixture {
protected:
    dead_aloft_fixture() {
        ground();
        rigidbody& rb = body_of(dead);
        rb.set_parks_when_asleep(true);
        run_steps(2);
    }
    rigidbody& body() { return body_of(dead); }
    object& dead = box_body({0, 40}, {0.5f, 0.5f}, physics_layers::out2);
};

TEST_F(dead_aloft_fixture, keeps_its_weight_and_speed_and_stays_in_the_world_with_its_shapes_away) {
    ASSERT_TRUE(body().shapes_away());
    collider& c = *dead.get_component<collider>();
    EXPECT_TRUE(c.in_world());
    EXPECT_NEAR(body().world_center_of_mass().y, body().position().y, 1e-5f);
    body().set_angular_velocity(90);
    run_steps(5);
    EXPECT_TRUE(body().shapes_away());
    EXPECT_NEAR(body().angular_velocity(), 90, 1) << "it turns as a box, not as a point";
    // Asked where it is, it answers from its shapes, which come back for it.
    bounds2 b = c.bounds();
    EXPECT_FALSE(body().shapes_away());
    EXPECT_GT(b.size().x, 0.49f);
}

TEST_F(dead_aloft_fixture, what_needs_the_shapes_brings_them_back_first) {
    struct row {
        const char* what;
        void (*act)(physics_fixture&, rigidbody&, physics_world&);
    };
    for (row r :
         {row{"a force",
              [](physics_fixture&, rigidbody&rb, physics_world&) {
                  rb.add_force({0, 10});
              }},
          row{"a new mass", [](physics_fixture&, rigidbody&rb, physics_world&) { rb.set_mass(3); }},
          row{"a query", [](physics_fixture&, rigidbody&rb,
                            physics_world&w) { w.overlap_point(rb.position()); }},
          row{"a new layer", [](physics_fixture&, rigidbody&rb,
                                physics_world&) { rb.owner().set_layer(physics_layers::enemy); }},
          row{"no more parking", [](physics_fixture&, rigidbody&rb,
                                    physics_world&) { rb.set_parks_when_asleep(false); }},
          row{"shedding switched off", [](physics_fixture&, rigidbody&, physics_world&w) {
                  w.set_sheds_shapes_aloft(false);
              }}}) {
        SCOPED_TRACE(r.what);
        body().owner().set_layer(physics_layers::out2);
        body().set_parks_when_asleep(true);
        world.set_sheds_shapes_aloft(true);
        body().owner().set_position(vec2{0, 40});
        body().set_velocity({});
        run_steps(2);
        ASSERT_TRUE(body().shapes_away());
        r.act(*this, body(), world);
        EXPECT_FALSE(body().shapes_away());
    }
    world.set_sheds_shapes_aloft(true);
    run_steps(2);
    ASSERT_TRUE(body().shapes_away());
    EXPECT_NE(world.overlap_point(body().position()), nullptr) << "queries find it";
}

TEST_F(dead_aloft_fixture, lands_on_what_appears_in_its_way) {
    ASSERT_TRUE(body().shapes_away());
    object& ledge = ground(30, physics_layers::ground, 4);
    auto& heard = ledge.add_component<recorder>();
    run(3);
    EXPECT_EQ(heard.collision_enters, 1);
    EXPECT_NEAR(body().position().y, 30.25f, 0.05f) << "it lies on the ledge";
}

TEST_F(dead_aloft_fixture, keeps_its_shapes_where_something_it_meets_can_move) {
    // A dead layer that meets moving boxes: a box falling beside it could cross its way.
    physics_layers::set_collides(physics_layers::out2, physics_layers::default_layer, true);
    object& other = box_body({20, 45});
    run_steps(1);
    EXPECT_FALSE(body().shapes_away());
    // Without it, the dead put their shapes away again (looked at a few steps later).
    engine::destroy(other);
    run(0.3);
    EXPECT_TRUE(body().shapes_away());
}

// A dead box falling past a force field, watched for `steps`: where it ends, and whether its
// shapes were ever away.
struct pulled {
    vec2 at, speed;
    bool away = false;
    int first_touch = -1;
};
pulled fall_past_a_field(bool shed, float strength, int steps) {
    scene s;
    physics_world world{s};
    world.set_sheds_shapes_aloft(shed);
    object& g = s.create("ground");
    g.set_layer(physics_layers::ground);
    g.set_position(vec2{0, -0.5f});
    g.add_component<box_collider>().set_size({60, 1});
    auto& heard = g.add_component<recorder>();
    object& dead = s.create("dead");
    dead.set_layer(physics_layers::out2);
    dead.set_position(vec2{0, 12});
    auto& rb = dead.add_component<rigidbody>();
    rb.set_parks_when_asleep(true);
    dead.add_component<box_collider>().set_size({0.5f, 0.5f});
    object& field = s.create("field");
    field.set_position(vec2{3, 6});
    auto& area = field.add_component<circle_collider>();
    area.set_trigger(true);
    area.set_radius(5);
    field.add_component<point_effector>().set_strength(strength);
    pulled p;
    for (int i = 1; i <= steps; ++i) {
        s.step(s.clock().fixed_delta);
        p.away = p.away || rb.shapes_away();
        if (heard.collision_enters > 0 && p.first_touch < 0) p.first_touch = i;
    }
    p.at = rb.position();
    p.speed = rb.velocity();
    return p;
}

TEST(dead_aloft, a_force_field_pulls_it_with_its_shapes_away_as_with_them) {
    struct row {
        float strength;
        int steps;
    };
    // Pulled in on its way down, pushed away, and pulled down onto the ground.
    for (row r : {row{-40, 40}, row{40, 40}, row{-400, 150}}) {
        SCOPED_TRACE(testing::Message() << "strength " << r.strength);
        pulled kept = fall_past_a_field(false, r.strength, r.steps);
        pulled shed = fall_past_a_field(true, r.strength, r.steps);
        EXPECT_TRUE(shed.away);
        EXPECT_FALSE(kept.away);
        EXPECT_NE(kept.at.x, 0.0f) << "the field moved it";
        EXPECT_NEAR(shed.at.x, kept.at.x, 1e-3f);
        EXPECT_NEAR(shed.at.y, kept.at.y, 1e-3f);
        EXPECT_NEAR(shed.speed.x, kept.speed.x, 1e-3f);
        EXPECT_EQ(shed.first_touch, kept.first_touch);
    }
}

// A dead box at rest just short of a wall, pulled hard onto it by a field that comes on: the
// step it first meets the wall.
int pulled_onto_a_wall(bool shed) {
    scene s;
    physics_world world{s};
    world.set_sheds_shapes_aloft(shed);
    world.set_gravity({0, 0});
    object& wall = s.create("wall");
    wall.set_layer(physics_layers::ground);
    wall.set_position(vec2{15, 40});
    wall.add_component<box_collider>().set_size({1, 20});
    auto& heard = wall.add_component<recorder>();
    object& dead = s.create("dead");
    dead.set_layer(physics_layers::out2);
    dead.set_position(vec2{13.75f, 40});  // 0.5 m short of the wall
    auto& rb = dead.add_component<rigidbody>();
    rb.set_parks_when_asleep(true);
    dead.add_component<box_collider>().set_size({0.5f, 0.5f});
    for (int i = 1; i <= 5; ++i) s.step(s.clock().fixed_delta);
    object& field = s.create("sink");
    field.set_position(vec2{60, 40});
    auto& area = field.add_component<circle_collider>();
    area.set_trigger(true);
    area.set_radius(80);
    field.add_component<point_effector>().set_strength(-2000);
    EXPECT_EQ(rb.shapes_away(), shed);
    for (int i = 6; i <= 200; ++i) {
        s.step(s.clock().fixed_delta);
        if (heard.collision_enters > 0) return i;
    }
    return -1;
}

TEST(dead_aloft, a_strong_pull_onto_a_wall_brings_its_shapes_back_in_time) {
    int kept_touch = pulled_onto_a_wall(false);
    ASSERT_GT(kept_touch, 0) << "it hits the wall";
    EXPECT_EQ(pulled_onto_a_wall(true), kept_touch);
}

}  // namespace
}  // namespace physics_test
