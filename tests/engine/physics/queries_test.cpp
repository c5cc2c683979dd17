// Queries: points, boxes, nearest points and rays, with layer masks; shapes as queried.

#include "engine/log/log.hpp"
#include "physics_fixture.hpp"

namespace physics_test {
namespace {

namespace pl = physics_layers;

// Places colliders at known spots and asks the world, or a collider directly, what lies at a
// point, in a box or along a ray. place builds a box collider without a rigidbody. Apart from the
// last test, nothing is stepped: a query has to see a shape as soon as it is created or changed.
// Expected values follow from the sizes given, with small tolerances where a surface position is
// measured.
class query_test : public physics_fixture {
protected:
    collider& place(const char* name, vec2 at, int layer, vec2 size = {1, 1},
                    bool trigger = false) {
        object& o = s.create(name);
        o.set_layer(layer);
        o.set_position(at);
        auto& c = o.add_component<box_collider>();
        c.set_size(size);
        c.set_trigger(trigger);
        return c;
    }
};

TEST_F(query_test, overlap_point_and_box_honour_the_layer_mask_and_triggers) {
    collider& unit = place("unit", {0, 0}, pl::enemy);
    collider& wall = place("wall", {0.5f, 0}, pl::default_layer);
    collider& zone = place("zone", {0, 0}, pl::player, {3, 3}, true);
    std::vector<collider*> out;

    // On the x axis unit spans -0.5 to 0.5, wall 0 to 1 and zone -1.5 to 1.5, so 0.2 lies in all
    // three. With no filter given, triggers are included.
    EXPECT_EQ(world.overlap_point_all({0.2f, 0}, out), 3);
    EXPECT_EQ(world.overlap_point({0.2f, 0}, {pl::mask_of({pl::enemy}), true}), &unit);
    EXPECT_EQ(world.overlap_point({0.2f, 0}, {pl::mask_of({pl::ground}), true}), nullptr);
    world.overlap_point_all({0.2f, 0}, out, {pl::all, false});
    // Two, although out held three before the call: a query replaces the vector's contents instead
    // of appending to them.
    EXPECT_EQ(out.size(), 2u);
    EXPECT_EQ(std::count(out.begin(), out.end(), &zone), 0);
    EXPECT_EQ(world.overlap_point({5, 5}), nullptr);

    EXPECT_EQ(world.overlap_box({0.8f, 0}, {0.2f, 0.2f}, 0, out), 2);  // wall and zone
    EXPECT_EQ(std::count(out.begin(), out.end(), &wall), 1);
    // Turned 45 degrees, a box reaches further along its diagonal.
    const query_filter walls{pl::mask_of({pl::default_layer}), false};
    // The size is the full width: 0.4 around 1.25 reaches left to 1.05 and misses the wall, which
    // ends at 1. Turned 45 degrees, the half diagonal of about 0.283 reaches 0.967 and touches it.
    EXPECT_EQ(world.overlap_box({1.25f, 0}, {0.4f, 0.4f}, 0, out, walls), 0);
    EXPECT_EQ(world.overlap_box({1.25f, 0}, {0.4f, 0.4f}, 45, out, walls), 1);
    // The point (1, 1) is inside zone, so it is the zero width that makes this come back empty.
    EXPECT_EQ(world.overlap_box({1, 1}, {0, 1}, 0, out), 0);  // empty boxes find nothing
}

TEST_F(query_test, closest_point_of_a_collider) {
    collider& box = place("box", {0, 0}, 0, {2, 1});
    EXPECT_EQ(box.closest_point({0.5f, 0.2f}), vec2(0.5f, 0.2f));  // inside: the point itself
    vec2 right = box.closest_point({3, 0.25f});
    EXPECT_NEAR(right.x, 1.0f, 0.02f);
    EXPECT_NEAR(right.y, 0.25f, 1e-3f);
    vec2 corner = box.closest_point({2, 2});
    EXPECT_NEAR(corner.x, 1.0f, 0.02f);
    EXPECT_NEAR(corner.y, 0.5f, 0.02f);
    object& ball = s.create("ball");
    ball.set_position(vec2{5, 0});
    auto& c = ball.add_component<circle_collider>();
    vec2 on = c.closest_point({5, -4});
    // The radius was not set, so this also pins the default of 0.5.
    EXPECT_NEAR(on.y, -0.5f, 1e-3f);
    EXPECT_NEAR(box.bounds().size().x, 2.0f, 0.03f);
}

TEST_F(query_test, raycast_finds_the_first_collider_on_the_allowed_layers) {
    place("near", {2, 0}, pl::player);
    collider& far = place("far", {5, 0}, pl::enemy);
    auto hit = world.raycast({0, 0}, {1, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->hit->owner().name(), "near");
    // The near box is 1 wide around x = 2, so its face is at 1.5. The normal points back against
    // the ray.
    EXPECT_NEAR(hit->distance, 1.5f, 0.02f);
    EXPECT_NEAR(hit->normal.x, -1.0f, 1e-3f);
    // The direction need not have unit length. Masking out the player layer lets the ray pass
    // through near and reach far's face at 4.5.
    auto past = world.raycast({0, 0}, {3, 0}, 10, {~pl::mask_of({pl::player}), true});
    ASSERT_TRUE(past);
    EXPECT_EQ(past->hit, &far);
    EXPECT_NEAR(past->point.x, 4.5f, 0.02f);
    // A ray of length 1 ends before the face at 1.5.
    EXPECT_FALSE(world.raycast({0, 0}, {1, 0}, 1.0f));
    EXPECT_FALSE(world.raycast({0, 0}, {0, 0}, 10));  // no direction, no ray
}

TEST_F(query_test, shapes_follow_rotation_scale_and_offset) {
    object& o = s.create("o");
    o.set_position(vec2{1, 1});
    o.set_rotation(90);
    o.set_local_scale(vec2{2, 1});
    auto& b = o.add_component<box_collider>();
    b.set_size({1, 0.2f});
    // The offset is scaled along with the size, so the box's centre lands at y = 2. Local y is not
    // scaled, which leaves the box spanning x 0.9 to 1.1.
    b.set_offset({0.5f, 0});
    // Local x runs up the world's y axis and is doubled: the box spans y 1..3 at x = 1.
    EXPECT_TRUE(b.overlap_point({1, 2.9f}));
    EXPECT_TRUE(b.overlap_point({1.05f, 1.1f}));
    EXPECT_FALSE(b.overlap_point({1, 0.9f}));
    EXPECT_FALSE(b.overlap_point({2, 1.5f}));

    object& c = s.create("capsule");
    c.set_position(vec2{-3, 0});
    auto& cap = c.add_component<capsule_collider>();
    cap.set_size({0.5f, 2});
    EXPECT_TRUE(cap.overlap_point({-3, 0.95f}));      // inside the round end
    // The end cap has radius 0.25 around (-3, 0.75). This point is 0.2 off both ways, about 0.283
    // away and so outside; the one before is 0.2 away and inside.
    EXPECT_FALSE(cap.overlap_point({-2.8f, 0.95f}));  // a box would have had that corner
    EXPECT_TRUE(cap.overlap_point({-2.8f, 0}));
    // Direction and size are set separately, so turning the capsule also means swapping the size.
    // It then spans x -4 to -2.
    cap.set_direction(capsule_direction::horizontal);
    cap.set_size({2, 0.5f});
    EXPECT_TRUE(cap.overlap_point({-2.1f, 0}));
    EXPECT_FALSE(cap.overlap_point({-3, 0.9f}));
}

// Box2D polygons are convex, so one polygon around these points would fill the notch. The points
// tested in both posts and the base show that the rest of the U is still solid.
TEST_F(query_test, concave_polygon_keeps_its_notch) {
    object& o = s.create("u");
    auto& p = o.add_component<polygon_collider>();
    // A U: two posts joined at the bottom.
    p.set_points({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}});
    EXPECT_TRUE(p.overlap_point({0.5f, 2.5f}));
    EXPECT_TRUE(p.overlap_point({2.5f, 2.5f}));
    EXPECT_TRUE(p.overlap_point({1.5f, 0.5f}));
    EXPECT_FALSE(p.overlap_point({1.5f, 2}));  // inside the notch
    // Wound the other way round, it is the same shape.
    p.set_points({{0, 3}, {1, 3}, {1, 1}, {2, 1}, {2, 3}, {3, 3}, {3, 0}, {0, 0}});
    EXPECT_FALSE(p.overlap_point({1.5f, 2}));
    EXPECT_TRUE(p.overlap_point({2.5f, 2.5f}));
    // More points than one Box2D polygon holds, convex: a circle of twenty.
    std::vector<vec2> ring;
    // Twenty points 18 degrees apart close the full turn. The flat edges come no nearer to the
    // centre than cos 9, about 0.988, so 0.9 is inside and 1.1 outside whichever way the ring is
    // divided.
    for (int i = 0; i < 20; ++i) ring.push_back(rotate({1, 0}, static_cast<float>(i) * 18));
    p.set_points(ring);
    EXPECT_TRUE(p.overlap_point({0.9f, 0}));
    EXPECT_TRUE(p.overlap_point({0, -0.9f}));
    EXPECT_FALSE(p.overlap_point({1.1f, 0}));
}

TEST_F(query_test, degenerate_shapes_are_dropped_with_a_warning) {
    log::capture cap;
    object& o = s.create("flat");
    auto& p = o.add_component<polygon_collider>();
    p.set_points({{0, 0}, {1, 0}, {2, 0}});
    // The three points lie on one line and enclose no area. The collider may stay out of the world
    // or be in it without a shape; either passes, and overlap_point is asked only in the second
    // case.
    EXPECT_FALSE(p.in_world() && p.overlap_point({1, 0}));
    auto& tiny = o.add_component<box_collider>();
    tiny.set_size({0, 1});
    EXPECT_EQ(cap.count(log_level::warning), 2);
    EXPECT_TRUE(cap.contains("too small or malformed"));
    // Both colliders are still attached here, so the world must also step with them present.
    run_steps(2);
}

}  // namespace
}  // namespace physics_test
