// A stickman's death: the ragdoll, the knock, the fade and what it leaves behind.
#include "contracts/extensions.hpp"
#include "contracts/info.hpp"
#include "engine/anim/clip_animation.hpp"
#include "engine/core/layers.hpp"
#include "engine/physics/hinge_joint.hpp"
#include "engine/physics/rigidbody.hpp"
#include "unit_fixture.hpp"
#include "units/enemy_controller.hpp"
#include "units/fading.hpp"

namespace units_test {
namespace {

using man_death = unit_fixture;

// The body is checked at three moments: alive, at the blow with no frame run in between, and two
// seconds later. What the kill switches by itself is thus told apart from what the physics does
// afterwards.
TEST_F(man_death, a_killed_stickman_falls_apart_as_a_limited_ragdoll) {
    ground(0);
    man& m = spawn_unit<man>("units/swordm", {0, 0});
    // Standing still, so the fall is the knock's alone.
    m.owner().get_component<enemy_controller>()->set_enabled(false);
    run(0.2);
    ASSERT_TRUE(listed(&m));
    for (auto& h : m.rigidbodies) EXPECT_FALSE(h->parks_when_asleep()) << "alive, it is moved";
    float head_x = m.head()->position().x;
    m.take_damage(5);

    // No frame has run since the blow, so the ragdoll, the layers and the sorting must already be
    // switched when take_damage returns.
    EXPECT_TRUE(m.is_killed);
    EXPECT_FALSE(listed(&m));
    EXPECT_TRUE(m.physicsApplied());
    for (auto& h : m.rigidbodies) {
        EXPECT_TRUE(h->is_dynamic());
        EXPECT_TRUE(h->parks_when_asleep()) << "the dead leave the pair search once still";
    }
    for (auto& c : m.disabledColliders) EXPECT_TRUE(c->enabled());
    int out2 = engine::layers::from_name("out2");
    for (auto& c : m.colliders) EXPECT_EQ(c->owner().layer(), out2);
    EXPECT_FALSE(m.owner().get_component<engine::clip_animation>()->is_playing());
    for (auto* s_ : m.arm2()->get_components_in_children<engine::sprite>()) {
        EXPECT_EQ(s_->sorting_layer, "body");
        EXPECT_EQ(s_->order, -1);
    }

    run(2);
    // Knocked clockwise, it falls head first to the right and lies on the ground in one
    // piece, every joint within its limits.
    EXPECT_GT(m.head()->position().x, head_x + 0.3f);
    EXPECT_GT(m.head()->position().x, m.body()->position().x + 0.3f);
    EXPECT_LT(m.head()->position().y, 1);
    EXPECT_GT(m.legsad1()->position().y, -0.5f) << "the ground stops it";
    // A hinge sits at its own object's origin, so that origin and the connected body's anchor,
    // both in world space, should be one point; a gap of 0.05 counts as broken. The limits get a
    // slack of 3: a lower limit of -45 may read down to -48.
    for (auto& j : m.joints) {
        ASSERT_TRUE(j->in_world());
        if (j->use_limits()) {
            EXPECT_GE(j->angle(), j->lower_angle() - 3) << j->owner().path();
            EXPECT_LE(j->angle(), j->upper_angle() + 3) << j->owner().path();
        }
        engine::vec2 here = j->owner().position().xy();
        engine::vec2 there = j->connected_body()->owner().transform_point(j->connected_anchor());
        EXPECT_LT(engine::distance(here, there), 0.05f) << j->owner().path() << " came apart";
    }
}

TEST_F(man_death, the_knock_is_given_once_however_often_the_ragdoll_is_switched_on) {
    // Without gravity the knock is the sole source of spin, so its sign can be read straight off
    // the body.
    world.set_gravity({0, 0});
    man& m = spawn_unit<man>("units/stickman");
    run(0.1);
    m.physx(true);
    float spin = m.rigidbodies[1]->angular_velocity();
    EXPECT_LT(spin, 0) << "clockwise";
    // No frame runs between the two calls, so a second knock would show as a changed spin, not be
    // hidden by the simulation.
    m.physx(true);
    EXPECT_FLOAT_EQ(m.rigidbodies[1]->angular_velocity(), spin);
    m.physx(false);
    EXPECT_TRUE(m.rigidbodies[1]->is_kinematic());
    for (auto& c : m.disabledColliders) EXPECT_FALSE(c->enabled());
}

TEST_F(man_death, the_guard_drops_its_aiming_pose_before_it_falls) {
    man& m = spawn_unit<man>("units/guard", {0, 5});
    run(0.1);
    // The rest rotation is read before the pose is bent to 120, as there is nothing to compare
    // with afterwards.
    engine::vec3 rest = EXTENSIONS::getLocalComplex(*m.arm2());
    m.arm2()->set_local_rotation(120);
    m.head()->set_local_rotation(30);
    // Kill straightens the stickman that data::player() points to, so it has to be set first. The
    // second man below is not the player and must keep its bent arm.
    data::player() = &m;
    m.kill();
    EXPECT_FLOAT_EQ(m.arm2()->local_rotation(), rest.z);
    EXPECT_FLOAT_EQ(m.head()->local_rotation(), m.originComplexes[0].z);

    man& other = spawn_unit<man>("units/swordm");
    run(0.1);
    other.arm2()->set_local_rotation(120);
    other.kill();
    EXPECT_NE(other.arm2()->local_rotation(), other.originComplexes[3].z)
        << "only the controlled stickman is straightened";
}

TEST_F(man_death, the_body_lies_five_seconds_and_fades_out_in_one) {
    struct row {
        const char* name;
        double lies;
    } rows[] = {{"swordm", 5}, {"shape2", 7}};
    for (const row& r : rows) {
        engine::object& o = spawn("units/swordm");
        // Both rows use the same prefab and differ by name alone, which shows that the time a body
        // lies is picked by the object's name. It is set before the first frame and the kill.
        o.set_name(r.name);
        engine::handle<engine::object> h(&o);
        man& m = *o.get_component<man>();
        run(0.1);
        engine::sprite* head = m.head()->child(0)->get_component<engine::sprite>();
        m.kill();
        // For a wait of 5 the checks fall at 4.9 seconds with full alpha, at 5.5 about halfway
        // through the fade, and at 6.1 when the object is gone. The head pointer must not be read
        // after that last step.
        run(r.lies - 0.1);
        ASSERT_TRUE(h) << r.name;
        EXPECT_FLOAT_EQ(head->color.a, 1) << r.name;
        run(0.6);
        ASSERT_TRUE(h) << r.name;
        EXPECT_GT(head->color.a, 0.3f) << r.name;
        EXPECT_LT(head->color.a, 0.7f) << r.name;
        run(0.6);
        EXPECT_FALSE(h) << r.name;
    }
}

TEST_F(man_death, past_the_most_lying_bodies_the_oldest_fades_at_once) {
    const int most = game::info::i().most_lying_bodies;
    ASSERT_GE(most, 2);
    std::vector<engine::handle<engine::object>> bodies;
    // The bound is inclusive, so one body more than the limit dies: with a limit of 10, eleven.
    // That last death pushes out bodies[0].
    for (int i = 0; i <= most; ++i) {
        engine::object& o = spawn("units/swordm");
        bodies.emplace_back(&o);
        run(0.05);
        o.get_component<man>()->kill();
    }
    // The first went at once: one second of fading; the second still lies.
    run(1.2);
    EXPECT_FALSE(bodies[0]);
    EXPECT_TRUE(bodies[1]);
    EXPECT_TRUE(bodies[static_cast<std::size_t>(most)]);
    // The second body has now lain 3.7 seconds plus 0.05 for each later death, 4.15 with a limit
    // of 10. That is still under five, so a missing body would mean it was cut short too.
    run(2.5);
    EXPECT_TRUE(bodies[1]) << "the rest keep their five seconds";
}

TEST_F(man_death, what_its_weapon_made_goes_five_seconds_after_the_death) {
    man& m = spawn_unit<man>("units/swordm");
    run(0.1);  // the sword hangs its own blade at start-up
    engine::object& spear = s.create("spear");
    engine::handle<engine::object> h(&spear);
    m.weabon_created_object = &spear;
    m.kill();
    // The checks stand at 4.9 and 5.1 seconds after the kill, close on both sides of the
    // five-second mark.
    run(4.9);
    EXPECT_TRUE(h);
    run(0.2);
    EXPECT_FALSE(h);
}

TEST_F(man_death, killed_before_its_first_frame_it_still_falls_as_a_ragdoll) {
    man& m = spawn_unit<man>("units/swordm");
    // No frame has run, so kill itself has to gather the parts before it can loosen them.
    m.kill();
    EXPECT_TRUE(m.physicsApplied());
    int filled = 0;
    // An empty handle counts as zero instead of being followed. Ten bodies joined into one tree
    // need nine joints, which is the number checked below; a second set-up would add to it.
    for (auto& h : m.rigidbodies) filled += h && h->is_dynamic() ? 1 : 0;
    EXPECT_EQ(filled, 10);
    engine::log::capture cap;
    run(0.5);
    EXPECT_EQ(m.joints.size(), 9u) << "set up once, not again at its first frame";
    EXPECT_EQ(cap.count(engine::log_level::error), 0);
}

TEST_F(man_death, its_death_reaches_the_kill_marker) {
    king::currentLevelMaxEnemys() = 10;
    man& m = spawn_unit<man>("units/swordm");
    run(0.1);
    m.take_damage(2);
    // The count is compared with 1 outright, so it relies on the counter standing at zero when the
    // test begins.
    EXPECT_EQ(king::currentKilled(), 1);
}

}  // namespace
}  // namespace units_test
