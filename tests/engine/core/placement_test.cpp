// World and local placement, re-parenting.
#include <gtest/gtest.h>

#include "engine/core/scene.hpp"
#include "engine/log/check.hpp"

using namespace engine;

namespace {

// Rotation goes through sine and cosine, so results are compared with a small tolerance and not
// bit for bit.
void expect_near(vec2 a, vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
}

TEST(placement, composes_translation_rotation_and_scale) {
    scene s;
    object& p = s.create("p");
    p.set_local_position(vec2{10, 0});
    p.set_local_rotation(90);
    p.set_local_scale(vec2{2, 2});
    object& c = s.create("c", &p);
    c.set_local_position(vec2{1, 0});
    c.set_local_rotation(45);
    // Scale first, then rotation, then translation: (1, 0) becomes (2, 0), turns by 90 degrees
    // into (0, 2), and moves to (10, 2).
    expect_near(c.position().xy(), {10, 2});
    EXPECT_FLOAT_EQ(c.rotation(), 135);
    expect_near(c.lossy_scale(), {2, 2});
    expect_near(c.up(), rotate({0, 1}, 135));
    expect_near(c.right(), rotate({1, 0}, 135));
    expect_near(p.inverse_transform_point({10, 2}), {1, 0});
    // Directions only turn. With the parent's scale of 2 and its offset applied, the result would
    // not be (0, 1).
    expect_near(p.transform_direction({1, 0}), {0, 1});
    expect_near(p.inverse_transform_direction({0, 1}), {1, 0});

    // The same steps backwards: (10, 4) less (10, 0) is (0, 4), turned back it is (4, 0), and
    // halved it is (2, 0).
    c.set_position(vec2{10, 4});
    expect_near(c.local_position().xy(), {2, 0});
    c.set_rotation(0);
    EXPECT_FLOAT_EQ(c.local_rotation(), -90);
}

TEST(placement, a_mirrored_parent_flips_its_children) {
    scene s;
    object& p = s.create("p");
    p.set_local_scale(vec2{-1, 1});
    object& c = s.create("c", &p);
    c.set_local_position(vec2{2, 1});
    expect_near(c.position().xy(), {-2, 1});
    expect_near(c.lossy_scale(), {-1, 1});
    expect_near(c.inverse_transform_point({-2, 1}), {0, 0});
}

TEST(placement, reparenting_keeps_the_world_pose_or_the_local_values) {
    scene s;
    object& a = s.create("a");
    a.set_local_position(vec2{5, 5});
    a.set_local_rotation(30);
    object& b = s.create("b");
    b.set_local_position(vec2{-3, 1});
    b.set_local_scale(vec2{2, 2});
    object& c = s.create("c", &a);
    c.set_local_position(vec2{1, 0});
    vec2 world = c.position().xy();
    float rot = c.rotation();

    // Keeping the world pose means new local values. The new parent scales by 2, so the child's
    // own scale has to become 0.5 for the world scale to stay 1.
    c.set_parent(&b);
    expect_near(c.position().xy(), world);
    EXPECT_NEAR(c.rotation(), rot, 1e-4f);
    expect_near(c.lossy_scale(), {1, 1});
    EXPECT_EQ(b.child(0), &c);
    EXPECT_EQ(a.child_count(), 0);

    // With false the local values stay and the world pose changes. The expected local position is
    // therefore the one worked out under b.
    c.set_parent(&a, false);
    expect_near(c.local_position().xy(), (b.inverse_transform_point(world)));
    c.set_parent(nullptr);
    expect_near(c.position().xy(), c.local_position().xy());
    // Refuses to become its own ancestor, and says so (a failed check stops a test build
    // unless a hook takes it).
    static int refusals = 0;
    // The counter is static so that the hook can use it without a capture, and it therefore keeps
    // its value if the test is run again in one process.
    refusals = 0;
    auto previous = check::set_hook([](const std::string&) { ++refusals; });
    c.set_parent(&c);
    // Restored before the checks, so that later failures do not end up in this test's counter.
    check::set_hook(previous);
    EXPECT_EQ(c.parent(), nullptr);
    EXPECT_EQ(refusals, 1);
}

TEST(placement, moving_under_an_inactive_parent_deactivates) {
    struct count : behaviour {
        int enables = 0, disables = 0;
        void on_enable() override { ++enables; }
        void on_disable() override { ++disables; }
    };
    scene s;
    object& off = s.create("off");
    off.set_active(false);
    object& o = s.create("o");
    auto& k = o.add_component<count>();
    o.set_parent(&off);
    EXPECT_FALSE(o.active_in_hierarchy());
    EXPECT_EQ(k.disables, 1);
    o.set_parent(nullptr);
    EXPECT_TRUE(o.active_in_hierarchy());
    // Once when the component was added and once on leaving the inactive parent.
    EXPECT_EQ(k.enables, 2);
}

TEST(placement, the_stamp_of_a_chain_moves_with_any_placement_in_it_and_only_then) {
    scene s;
    object& top = s.create("top");
    object& mid = s.create("mid", &top);
    object& leaf = s.create("leaf", &mid);
    object& other = s.create("other");
    leaf.set_local_position(vec2{1, 0});
    auto seen = leaf.placement_stamp_in_chain();

    leaf.set_local_position(vec2{1, 0});  // the same bits: nothing moved
    other.set_local_rotation(30);         // outside the chain
    EXPECT_EQ(leaf.placement_stamp_in_chain(), seen);

    // The plus sign turns each lambda into a plain function pointer. Lambdas have types of their
    // own, and a braced list needs a single one.
    auto moves = {+[](object& o) { o.set_local_rotation(10); },
                  +[](object& o) {
                      o.set_local_scale(vec2{-1, 1});
                  },
                  +[](object& o) {
                      o.set_local_position(vec3{0, 0, 2});
                  },
                  +[](object& o) {
                      o.set_position(o.position().xy() + vec2{1, 0});
                  }};
    for (auto move : moves)
        for (object* o : {&top, &mid, &leaf}) {
            // Each move really changes the object it is given, so the stamp has to grow every
            // time, also when only depth changes or when the change is made at the top of the
            // chain.
            move(*o);
            EXPECT_GT(leaf.placement_stamp_in_chain(), seen) << o->name();
            seen = leaf.placement_stamp_in_chain();
        }
    leaf.set_parent(&other);
    // The new chain must give a larger stamp than the old one, or a reader that kept the last
    // stamp would miss the new parent.
    EXPECT_GT(leaf.placement_stamp_in_chain(), seen);
}

TEST(placement, the_kept_local_matrix_follows_every_change) {
    scene s;
    object& p = s.create("p");
    object& c = s.create("c", &p);
    c.set_local_position(vec2{1, 0});
    expect_near(c.position().xy(), {1, 0});  // the matrices are now kept
    p.set_local_rotation(90);
    expect_near(c.position().xy(), {0, 1});
    c.set_local_scale(vec2{3, 3});
    c.set_local_position(vec2{2, 0});
    expect_near(c.position().xy(), {0, 2});
    // Scaled by 3 and moved by 2, the point (1, 0) is (5, 0) in the parent, whose quarter turn
    // makes it (0, 5). A matrix left over from before any of these changes would give another
    // result.
    expect_near(c.transform_point({1, 0}), {0, 5});
    p.set_local_position(vec2{-1, 0});
    expect_near(c.transform_point({1, 0}), {-1, 5});
}

}  // namespace
