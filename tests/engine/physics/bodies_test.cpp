// Bodies: simulation and write-back, mass, who owns the pose, switching kinds, re-parenting,
// interpolated drawing, mirrored shapes and fast projectiles.

#include <cctype>
#include <ostream>
#include <string>

#include "physics_fixture.hpp"

namespace physics_test {
namespace {

using body_test = physics_fixture;

TEST_F(body_test, dynamic_body_falls_and_comes_to_rest_on_the_ground) {
    ground(0);
    object& b = box_body({0, 3});
    run(2);
    EXPECT_NEAR(b.position().y, 0.5f, 0.03f);
    EXPECT_NEAR(body_of(b).velocity().y, 0.0f, 0.05f);
    EXPECT_NEAR(body_of(b).position().y, b.position().y, 1e-5f);
}

TEST_F(body_test, falling_writes_the_world_pose_of_a_child_object) {
    object& parent = s.create("parent");
    parent.set_position(vec2{5, 5});
    parent.set_rotation(30);
    parent.set_local_scale(vec2{2, 2});
    object& b = s.create("child", &parent);
    b.set_position(vec2{1, 10});
    b.add_component<rigidbody>();
    b.add_component<circle_collider>();
    run(0.5);
    // Free fall from rest: y = 10 - g t^2 / 2 in world space, whatever the parent does.
    EXPECT_NEAR(b.position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(b.position().y, 10 - 0.5f * 9.81f * 0.25f, 0.05f);
    EXPECT_NEAR(b.rotation(), 30.0f, 1e-3f);
}

TEST_F(body_test, mass_decides_the_response_to_an_impulse_whatever_the_shape) {
    world.set_gravity({0, 0});
    struct row {
        vec2 size;
        float mass;
    };
    for (row r : {row{{1, 1}, 2}, row{{3, 0.2f}, 2}, row{{0.5f, 0.5f}, 0.5f}}) {
        object& b = box_body({0, 0}, r.size);
        body_of(b).set_mass(r.mass);
        body_of(b).add_impulse({2, 0});
        EXPECT_NEAR(body_of(b).velocity().x, 2 / r.mass, 1e-4f) << r.size.x;
        s.destroy_now(b);
    }
}

TEST_F(body_test, collider_on_a_child_is_a_shape_of_the_body_above_and_one_without_is_static) {
    ground(-10);
    object& b = box_body({0, 2}, {0.2f, 0.2f});
    object& part = s.create("part", &b);
    part.set_local_position(vec2{0, -1});
    auto& on_child = part.add_component<circle_collider>();
    object& loose = s.create("loose");
    loose.set_position(vec2{5, 2});
    auto& alone = loose.add_component<box_collider>();

    EXPECT_EQ(on_child.attached_body(), &body_of(b));
    EXPECT_EQ(body_of(b).colliders().size(), 2u);
    EXPECT_EQ(alone.attached_body(), nullptr);
    run(0.5);
    EXPECT_LT(b.position().y, 1.0f);
    EXPECT_NEAR(part.position().y - b.position().y, -1.0f, 1e-3f);  // carried along
    EXPECT_NEAR(loose.position().y, 2.0f, 1e-6f);
    // The static one follows its object when the game moves it.
    loose.set_position(vec2{7, 2});
    run_steps(1);
    EXPECT_TRUE(alone.overlap_point({7, 2}));
    EXPECT_FALSE(alone.overlap_point({5, 2}));
}

TEST_F(body_test, bodies_nested_in_bodies_are_written_parents_first) {
    // A stickman's arm holds its forearm as a child object; both are simulated once it dies.
    ground(-10);
    object* parent = nullptr;
    std::vector<object*> chain;
    for (int i = 0; i < 4; ++i) {
        object& link = s.create("link", parent);
        link.set_position(vec2{static_cast<float>(i) * 0.6f, 2});
        link.set_rotation(static_cast<float>(i) * 10);
        link.add_component<rigidbody>();
        link.add_component<box_collider>().set_size({0.5f, 0.1f});
        if (parent) {
            auto& j = link.add_component<hinge_joint>();
            j.set_connected_body(parent->get_component<rigidbody>());
            j.set_anchor({-0.3f, 0});
        }
        chain.push_back(&link);
        parent = &link;
    }
    body_of(*chain[0]).set_kind(body_type::static_body);
    for (int i = 0; i < 40; ++i) {
        run_steps(1);
        for (object* link : chain) {
            affine m = link->world_matrix();
            ASSERT_NEAR(distance({m.tx, m.ty}, body_of(*link).position()), 0.0f, 1e-4f);
            ASSERT_NEAR(delta_angle(angle_of({m.a, m.b}), body_of(*link).rotation()), 0.0f, 1e-2f);
        }
    }
    EXPECT_LT(chain[3]->position().y, 1.5f);  // the free end swung down
}

TEST_F(body_test, adding_a_body_under_a_static_collider_makes_it_fall) {
    ground(-10);
    object& brick = s.create("brick");
    brick.set_position(vec2{0, 2});
    auto& c = brick.add_component<box_collider>();
    run(0.2);
    EXPECT_EQ(brick.position().y, 2.0f);
    auto& rb = brick.add_component<rigidbody>();
    EXPECT_EQ(c.attached_body(), &rb);
    run(0.5);
    EXPECT_LT(brick.position().y, 1.0f);
    // Taking the body away leaves the collider where it fell, static again.
    float y = brick.position().y;
    s.destroy_now(rb);
    EXPECT_EQ(c.attached_body(), nullptr);
    EXPECT_TRUE(c.in_world());
    run(0.5);
    EXPECT_EQ(brick.position().y, y);
}

TEST_F(body_test, kinematic_part_driven_by_its_object_pushes_a_dynamic_body) {
    world.set_gravity({0, 0});
    object& paddle = box_body({-3, 0}, {0.5f, 2}, 0, body_type::kinematic);
    object& ball = box_body({0, 0}, {0.5f, 0.5f});
    // The animation moves the paddle's object; the body keeps up and shoves the ball.
    for (int frame = 0; frame < 90; ++frame) {
        paddle.set_position(vec2{-3 + 4.0f * static_cast<float>(frame) / 60.0f, 0});
        s.step(1.0 / 60);
    }
    EXPECT_NEAR(body_of(paddle).position().x, paddle.position().x, 0.1f);
    EXPECT_GT(ball.position().x, paddle.position().x + 0.3f);  // pushed ahead, not through
    EXPECT_GT(body_of(ball).velocity().x, 1.0f);
    EXPECT_FALSE(paddle.draw_pose().set);  // a kinematic part is drawn where it is
}

TEST_F(body_test, kinematic_body_carries_a_resting_body_with_it) {
    object& platform = box_body({0, 0}, {8, 0.5f}, 0, body_type::kinematic);
    object& crate = box_body({0, 0.6f}, {0.5f, 0.5f});
    run(0.5);
    // The platform slides at one unit a second, moved once per fixed step; friction soon
    // has the crate going with it.
    float crate_at_one_second = 0;
    for (int frame = 1; frame <= 100; ++frame) {
        platform.set_position(vec2{static_cast<float>(frame) * 0.02f, 0});
        s.step(0.02);
        if (frame == 50) crate_at_one_second = crate.position().x;
    }
    EXPECT_NEAR(crate.position().x - crate_at_one_second, 1.0f, 0.01f);
    EXPECT_NEAR(crate.position().y, 0.5f, 0.05f);
    EXPECT_NEAR(body_of(platform).velocity().x, 1.0f, 1e-3f);  // derived from the pose
}

TEST_F(body_test, switching_kinematic_to_dynamic_keeps_the_world_pose) {
    object& parent = s.create("stickman");
    parent.set_position(vec2{2, 3});
    parent.set_rotation(40);
    object& arm = s.create("arm", &parent);
    arm.set_local_position(vec2{1, 0.5f});
    arm.set_local_rotation(-15);
    auto& rb = arm.add_component<rigidbody>();
    rb.set_kind(body_type::kinematic);
    arm.add_component<box_collider>().set_size({0.2f, 1});
    run(0.3);
    // The animation moved it between steps; the switch starts the body from there.
    arm.set_local_rotation(10);
    vec3 before = arm.position();
    float turned = arm.rotation();
    rb.set_kind(body_type::dynamic);
    EXPECT_NEAR(rb.position().x, before.x, 1e-5f);
    EXPECT_NEAR(rb.position().y, before.y, 1e-5f);
    EXPECT_NEAR(delta_angle(rb.rotation(), turned), 0.0f, 1e-3f);
    run_steps(1);
    EXPECT_NEAR(arm.position().x, before.x, 0.02f);
    EXPECT_NEAR(arm.position().y, before.y, 0.02f);
    EXPECT_LT(arm.position().y, before.y);  // and then it falls
    rb.set_kind(body_type::kinematic);
    vec3 stopped = arm.position();
    run(0.5);
    EXPECT_EQ(arm.position().y, stopped.y);
    EXPECT_FALSE(arm.draw_pose().set);
}

TEST_F(body_test, reparenting_and_detaching_keep_the_world_pose) {
    world.set_gravity({0, 0});
    object& a = s.create("a");
    a.set_position(vec2{3, 1});
    a.set_rotation(25);
    a.set_local_scale(vec2{1.5f, 1.5f});
    object& b = s.create("b");
    b.set_position(vec2{-4, 2});
    b.set_rotation(-70);
    object& part = s.create("part", &a);
    part.set_position(vec2{4, 4});
    part.set_rotation(12);
    auto& rb = part.add_component<rigidbody>();
    part.add_component<box_collider>();
    rb.set_angular_velocity(0);
    run_steps(2);
    part.set_parent(&b);
    run_steps(2);
    EXPECT_NEAR(part.position().x, 4.0f, 1e-3f);
    EXPECT_NEAR(part.position().y, 4.0f, 1e-3f);
    EXPECT_NEAR(delta_angle(part.rotation(), 12), 0.0f, 1e-2f);
    part.set_parent(nullptr);
    run_steps(2);
    EXPECT_NEAR(part.position().x, 4.0f, 1e-3f);
    EXPECT_NEAR(part.position().y, 4.0f, 1e-3f);
    // Keeping the local placement instead moves the object, and the body follows it.
    part.set_parent(&a, false);
    vec3 moved = part.position();
    run_steps(1);
    EXPECT_NEAR(rb.position().x, moved.x, 1e-3f);
    EXPECT_NEAR(rb.position().y, moved.y, 1e-3f);
}

TEST_F(body_test, setting_a_dynamic_bodys_placement_teleports_it) {
    world.set_gravity({0, 0});
    object& b = box_body({0, 0});
    body_of(b).set_velocity({1, 0});
    run_steps(5);
    b.set_position(vec2{10, 10});
    run_steps(1);
    EXPECT_NEAR(body_of(b).position().x, 10.02f, 1e-3f);
    EXPECT_NEAR(body_of(b).position().y, 10.0f, 1e-3f);
    EXPECT_NEAR(body_of(b).velocity().x, 1.0f, 1e-4f);
}

TEST_F(body_test, non_simulated_body_follows_its_object_and_meets_nothing) {
    ground(0);
    object& b = box_body({0, 3});
    auto& rec = b.add_component<recorder>();
    auto& rb = body_of(b);
    rb.set_simulated(false);
    b.set_position(vec2{0, 0.2f});  // sunk into the ground, as an arrow riding a hand may be
    run(0.5);
    EXPECT_EQ(b.position().y, 0.2f);
    EXPECT_EQ(rec.collision_enters, 0);
    EXPECT_EQ(world.overlap_point({0, 0.2f}, {physics_layers::mask_of({0}), true}), nullptr);
    EXPECT_FALSE(b.draw_pose().set);
    // Switched on, it starts where its object is now.
    b.set_position(vec2{2, 4});
    rb.set_simulated(true);
    EXPECT_NEAR(rb.position().x, 2.0f, 1e-6f);
    run(2);
    EXPECT_NEAR(b.position().y, 0.5f, 0.03f);
    EXPECT_EQ(rec.collision_enters, 1);
}

TEST_F(body_test, drawn_pose_is_interpolated_between_the_last_two_steps) {
    world.set_gravity({0, 0});
    object& b = box_body({0, 0});
    body_of(b).set_velocity({5, 0});  // 0.1 per step
    s.step(0.02);  // one step, from 0 to 0.1; right at it, drawing shows the one before
    ASSERT_TRUE(b.draw_pose().set);
    EXPECT_NEAR(b.draw_pose().position.x, 0.0f, 1e-4f);
    s.step(0.01);  // no step, half way past the last one: half way between 0 and 0.1
    EXPECT_NEAR(b.draw_pose().position.x, 0.05f, 1e-4f);
    EXPECT_NEAR(b.position().x, 0.1f, 1e-4f);  // the rules still see the simulated pose
    s.step(0.015);                             // one more step (0.2), 0.005 past it
    EXPECT_NEAR(b.draw_pose().position.x, 0.1f + 0.1f * 0.25f, 1e-4f);
    body_of(b).set_simulated(false);
    EXPECT_FALSE(b.draw_pose().set);
}

TEST_F(body_test, drawn_pose_of_a_mirrored_body_matches_its_placement) {
    world.set_gravity({0, 0});
    object& man = s.create("man");
    man.set_local_scale(vec2{-1, 1});
    object& part = s.create("part", &man);
    part.set_local_position(vec2{1, 0});
    part.set_local_rotation(30);
    auto& rb = part.add_component<rigidbody>();
    rb.set_angular_velocity(45);
    part.add_component<box_collider>();
    run_steps(3);
    rb.set_angular_velocity(0);
    run_steps(2);  // the last two steps agree, so drawing shows exactly the placement
    affine drawn = part.draw_matrix(), placed = part.world_matrix();
    EXPECT_NEAR(drawn.a, placed.a, 1e-4f);
    EXPECT_NEAR(drawn.b, placed.b, 1e-4f);
    EXPECT_NEAR(drawn.c, placed.c, 1e-4f);
    EXPECT_NEAR(drawn.d, placed.d, 1e-4f);
    EXPECT_NEAR(drawn.tx, placed.tx, 1e-4f);
}

TEST_F(body_test, mirrored_object_mirrors_polygon_and_offset) {
    // A right triangle pointing right, offset to the right; mirrored it points left.
    for (float sx : {1.0f, -1.0f}) {
        object& o = s.create("tri");
        o.set_local_scale(vec2{sx, 1});
        auto& p = o.add_component<polygon_collider>();
        p.set_points({{0, 0}, {2, 0}, {0, 1}});
        p.set_offset({1, 0});
        EXPECT_TRUE(p.overlap_point({sx * 1.5f, 0.2f})) << sx;
        EXPECT_FALSE(p.overlap_point({sx * 2.8f, 0.9f})) << sx;
        EXPECT_FALSE(p.overlap_point({-sx * 1.5f, 0.2f})) << sx;
        s.destroy_now(o);
    }
}

TEST_F(body_test, mirrored_dynamic_body_rests_on_its_mirrored_shape) {
    // An L made of a polygon: the long foot sticks out to the right, mirrored to the left.
    ground(0);
    object& man = s.create("man");
    man.set_local_scale(vec2{-1, 1});
    object& foot = s.create("foot", &man);
    foot.set_position(vec2{0, 1});
    foot.add_component<rigidbody>().set_fixed_rotation(true);
    foot.add_component<polygon_collider>().set_points(
        {{0, 0}, {2, 0}, {2, 0.2f}, {0.2f, 0.2f}, {0.2f, 1}, {0, 1}});
    run(1.5);
    EXPECT_NEAR(foot.position().y, 0.0f, 0.03f);
    std::vector<collider*> hits;
    world.overlap_point_all({-1.5f, 0.1f}, hits);
    EXPECT_EQ(hits.size(), 1u);
    world.overlap_point_all({1.5f, 0.1f}, hits);
    EXPECT_TRUE(hits.empty() || hits[0]->owner().name() == "ground");
}

struct tunnel_case {
    const char* what;
    body_type wall;
    bool bullet;
    bool stops;
};

void PrintTo(const tunnel_case& c, std::ostream* os) { *os << c.what; }

// "static wall, no bullet" names its test static_wall_no_bullet.
std::string name_of(const ::testing::TestParamInfo<tunnel_case>& p) {
    std::string name;
    for (const char* c = p.param.what; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    return name;
}

class bullet_test : public physics_fixture, public ::testing::WithParamInterface<tunnel_case> {};

TEST_P(bullet_test, arrow_sized_body_at_sixty_units_a_second_meets_a_thin_wall) {
    const tunnel_case& c = GetParam();
    world.set_gravity({0, 0});
    object& wall = box_body({5, 0}, {0.2f, 4}, 0, c.wall);
    if (c.wall == body_type::dynamic) body_of(wall).set_mass(1000);
    // Steps of 1.2 units never catch the arrow overlapping the wall at a step's end.
    object& arrow = box_body({0.6f, 0}, {0.5f, 0.05f});
    body_of(arrow).set_bullet(c.bullet);
    body_of(arrow).set_mass(0.05f);
    body_of(arrow).set_velocity({60, 0});
    run_steps(20);
    if (c.stops)
        EXPECT_LT(arrow.position().x, 5.0f) << c.what;
    else
        EXPECT_GT(arrow.position().x, 5.0f) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    walls, bullet_test,
    ::testing::Values(tunnel_case{"static wall", body_type::static_body, true, true},
                      tunnel_case{"static wall, no bullet", body_type::static_body, false, true},
                      tunnel_case{"moving board", body_type::dynamic, true, true},
                      tunnel_case{"moving board, no bullet", body_type::dynamic, false, false}),
    name_of);

TEST_F(body_test, bullet_also_stops_at_a_bodiless_thin_collider) {
    world.set_gravity({0, 0});
    object& wall = s.create("wall");
    wall.set_position(vec2{5, 0});
    wall.add_component<box_collider>().set_size({0.2f, 4});
    object& arrow = box_body({0.6f, 0}, {0.5f, 0.05f});
    auto& rec = arrow.add_component<recorder>();
    body_of(arrow).set_bullet(true);
    body_of(arrow).set_velocity({60, 0});
    run_steps(20);
    EXPECT_LT(arrow.position().x, 5.0f);
    EXPECT_EQ(rec.collision_enters, 1);
    EXPECT_NEAR(rec.last.normal.x, -1.0f, 1e-3f);
    EXPECT_GT(rec.last.relative_velocity.x, 50.0f);
}

}  // namespace
}  // namespace physics_test
