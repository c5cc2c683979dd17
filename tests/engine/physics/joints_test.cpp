// Hinge joints: a falling ragdoll stays inside its limits, mirrored limits, joints to the
// world, lost bodies, and copies of jointed trees.

#include "engine/core/prefab.hpp"
#include "physics_fixture.hpp"

namespace physics_test {
namespace {

// One row for each body part. A row's index is also the part's child index under the ragdoll's
// root and its place in the list of bodies, so adding or moving a row means renumbering joined_to.
struct part_spec {
    const char* name;
    vec2 at;  // centre, in the ragdoll's space
    vec2 size;
    bool round;
    int joined_to;  // index of the part it hangs from, -1 for the torso
    vec2 pivot;     // in the ragdoll's space
    // Degrees, counted from the pose the parts are built in. The torso has no hinge, so its pair
    // is not read.
    float lower, upper;
};

// A stick figure of ten parts held by nine limited hinges.
const part_spec ragdoll_parts[] = {
    {"torso", {0, 0}, {0.3f, 0.6f}, false, -1, {}, 0, 0},
    {"head", {0, 0.48f}, {0.3f, 0.3f}, true, 0, {0, 0.32f}, -60, 60},
    {"arm1", {0.22f, 0.1f}, {0.1f, 0.35f}, false, 0, {0.22f, 0.27f}, -120, 120},
    {"arm2", {-0.22f, 0.1f}, {0.1f, 0.35f}, false, 0, {-0.22f, 0.27f}, -120, 120},
    {"armsad1", {0.22f, -0.26f}, {0.1f, 0.3f}, false, 2, {0.22f, -0.09f}, -90, 90},
    {"armsad2", {-0.22f, -0.26f}, {0.1f, 0.3f}, false, 3, {-0.22f, -0.09f}, -90, 90},
    {"leg1", {0.08f, -0.52f}, {0.1f, 0.4f}, false, 0, {0.08f, -0.31f}, -90, 90},
    {"leg2", {-0.08f, -0.52f}, {0.1f, 0.4f}, false, 0, {-0.08f, -0.31f}, -90, 90},
    {"legsad1", {0.08f, -0.95f}, {0.1f, 0.4f}, false, 6, {0.08f, -0.735f}, -90, 0},
    {"legsad2", {-0.08f, -0.95f}, {0.1f, 0.4f}, false, 7, {-0.08f, -0.735f}, -90, 0},
};

// Makes all the bodies first and hinges them in a second pass. The root gets no rigidbody, so it
// stays put while the parts fall; tests have to watch the torso instead. With a holder, the
// ragdoll becomes that object's child.
object& make_ragdoll(scene& where, vec2 at, int layer, object* holder = nullptr) {
    object& root = where.create("ragdoll", holder);
    root.set_local_position(at);
    std::vector<rigidbody*> bodies;
    for (const part_spec& p : ragdoll_parts) {
        object& o = where.create(p.name, &root);
        o.set_layer(layer);
        o.set_local_position(p.at);
        auto& rb = o.add_component<rigidbody>();
        rb.set_mass(p.joined_to < 0 ? 5.0f : 1.0f);
        if (p.round)
            o.add_component<circle_collider>().set_radius(p.size.x * 0.5f);
        else
            o.add_component<box_collider>().set_size(p.size);
        bodies.push_back(&rb);
    }
    // Parts were created in table order under a root with no other children, so child i is row i.
    // With every body already made, joined_to may point at any row.
    for (std::size_t i = 0; i < std::size(ragdoll_parts); ++i) {
        const part_spec& p = ragdoll_parts[i];
        if (p.joined_to < 0) continue;
        auto& j = root.child(static_cast<int>(i))->add_component<hinge_joint>();
        j.set_connected_body(bodies[static_cast<std::size_t>(p.joined_to)]);
        // The parts are built without rotation or scale, so subtracting the centre puts the pivot
        // in the part's own space: legsad1 gets (0.08, -0.735) - (0.08, -0.95) = (0, 0.215), just
        // past the end of its 0.4 long box.
        j.set_anchor(p.pivot - p.at);
        j.set_use_limits(true);
        j.set_limits(p.lower, p.upper);
    }
    return root;
}

using joint_test = physics_fixture;

TEST_F(joint_test, falling_ragdoll_keeps_every_joint_inside_its_limits) {
    ground(0);
    object& doll = make_ragdoll(s, {0, 3}, physics_layers::out2);
    object& torso = *doll.find_child("torso");
    run_steps(1);
    ASSERT_EQ(world.joint_count(), 9);
    body_of(torso).add_angular_impulse(-0.5f);  // knocked over, as a killed stickman is
    body_of(torso).add_impulse({1, 0.5f});
    std::vector<hinge_joint*> joints = doll.get_components_in_children<hinge_joint>();
    ASSERT_EQ(joints.size(), 9u);
    float worst = 0;
    // Looked at after each step, because the hardest push on the limits may come at the landing
    // and be gone by the time the body rests.
    for (int step = 0; step < 250; ++step) {
        run_steps(1);
        for (hinge_joint* j : joints) {
            // Positive only outside the limits. For a shin limited to -90..0, an angle of -30
            // gives max(-60, -30) = -30 and leaves worst at 0, while an angle of 2 gives max(-92,
            // 2) = 2.
            float over = std::max(j->lower_angle() - j->angle(), j->angle() - j->upper_angle());
            worst = std::max(worst, over);
        }
    }
    EXPECT_LE(worst, hinge_joint::limit_tolerance);
    EXPECT_LT(torso.position().y, 1.0f);  // down on the ground, and settled there
    EXPECT_GT(torso.position().y, 0.0f);
    EXPECT_LT(body_of(torso).velocity().length(), 0.05f);
    // The parts stay held together at their pivots.
    auto& head_joint = *doll.find_child("head")->get_component<hinge_joint>();
    // The same pivot worked out from each side; the distance between the two is how far the hinge
    // has been pulled apart.
    vec2 on_head = doll.find_child("head")->transform_point(head_joint.anchor());
    vec2 on_torso = torso.transform_point(head_joint.connected_anchor());
    EXPECT_LT(distance(on_head, on_torso), 0.02f);
}

TEST_F(joint_test, limits_mirror_with_a_mirrored_object) {
    // A bar hangs level from a post by its inner end; limits above level hold it level,
    // limits below let it droop, whichever way the rig faces.
    struct row {
        float sx, lower, upper;
        bool droops;
    };
    // Gravity turns the bar towards negative angles. With limits 0..45 it is stopped at once at 0;
    // with -45..0 it sinks until it reaches -45.
    for (row r : {row{1, 0, 45, false}, row{-1, 0, 45, false}, row{1, -45, 0, true},
                  row{-1, -45, 0, true}}) {
        object& rig = s.create("rig");
        rig.set_local_scale(vec2{r.sx, 1});
        object& post = s.create("post", &rig);
        post.add_component<rigidbody>().set_kind(body_type::static_body);
        object& bar = s.create("bar", &rig);
        bar.set_local_position(vec2{0.5f, 0});
        bar.add_component<rigidbody>();
        bar.add_component<box_collider>().set_size({1, 0.1f});
        auto& j = bar.add_component<hinge_joint>();
        j.set_connected_body(post.get_component<rigidbody>());
        // Half a bar length inwards from its centre at x 0.5, which puts the pivot on the post.
        j.set_anchor({-0.5f, 0});
        j.set_use_limits(true);
        j.set_limits(r.lower, r.upper);
        run(1.5);
        vec2 tip = bar.transform_point({0.5f, 0});
        // The bar is 1 long from the pivot, so at 45 degrees its tip is 0.707 across and 0.707
        // down. Multiplying by sx undoes the mirroring, so one expected value serves both facings.
        EXPECT_NEAR(tip.x * r.sx, r.droops ? 0.707f : 1.0f, 0.05f) << r.sx << " " << r.lower;
        EXPECT_NEAR(tip.y, r.droops ? -0.707f : 0.0f, 0.05f) << r.sx << " " << r.lower;
        // The angle must read in the rig's own sense: a mirrored bar that droops also reports
        // about -45, not 45.
        EXPECT_GE(j.angle(), r.lower - hinge_joint::limit_tolerance);
        EXPECT_LE(j.angle(), r.upper + hinge_joint::limit_tolerance);
        s.destroy_now(rig);
    }
}

TEST_F(joint_test, hinge_without_a_connected_body_holds_to_the_world) {
    object& bob = box_body({2, 0}, {0.2f, 0.2f});
    auto& j = bob.add_component<hinge_joint>();
    // Two to the left of the bob's centre is the world's origin, so with no connected body the
    // connected anchor reads as the world point (0, 0).
    j.set_anchor({-2, 0});
    float lowest = 0;
    // 60 steps are 1.2 s; a pendulum of length 2 let go level needs about 0.84 s to reach the
    // bottom.
    for (int i = 0; i < 60; ++i) {
        run_steps(1);
        EXPECT_NEAR(bob.position().xy().length(), 2.0f, 0.02f);
        lowest = std::min(lowest, bob.position().y);
    }
    EXPECT_NEAR(lowest, -2.0f, 0.05f);  // it swung through the bottom
    EXPECT_EQ(j.connected_anchor(), vec2(0, 0));
}

TEST_F(joint_test, destroying_the_connected_body_drops_the_joint) {
    object& anchor = box_body({0, 0}, {0.2f, 0.2f}, 0, body_type::static_body);
    object& bob = box_body({1, 0}, {0.2f, 0.2f});
    auto& j = bob.add_component<hinge_joint>();
    j.set_connected_body(&body_of(anchor));
    run_steps(5);
    ASSERT_TRUE(j.in_world());
    s.destroy_now(anchor);
    // Checked before any step: the joint has to go together with the body it was connected to.
    EXPECT_FALSE(j.in_world());
    run(0.5);
    // Losing its body must not turn the joint into one that holds to the world, as a hinge that
    // never had a connected body does.
    EXPECT_FALSE(j.in_world());
    EXPECT_LT(bob.position().y, -1.0f);  // free now
    EXPECT_EQ(world.joint_count(), 0);
}

TEST_F(joint_test, joint_waits_for_a_connected_body_that_is_not_awake_yet) {
    object& post = box_body({0, 0}, {0.2f, 0.2f}, 0, body_type::static_body);
    post.set_active(false);
    object& bob = box_body({1, 0}, {0.2f, 0.2f});
    auto& j = bob.add_component<hinge_joint>();
    j.set_connected_body(&body_of(post));
    run_steps(3);
    EXPECT_FALSE(j.in_world());
    // The bob fell freely while the joint waited, so it is put back 1 m from the post before the
    // post wakes and the joint forms.
    bob.set_position(vec2{1, 0});
    post.set_active(true);
    run_steps(1);
    EXPECT_TRUE(j.in_world());
    run(1);
    EXPECT_NEAR(distance(bob.position().xy(), {0, 0}), 1.0f, 0.02f);
}

// Takes the object whose direct children are the parts, and the place its torso started from. A
// failed ASSERT here leaves only this helper; the calling test carries on.
void expect_working_copy(scene& s, physics_world& world, object& copy, vec2 at) {
    int joints = world.joint_count();
    std::vector<hinge_joint*> js = copy.get_components_in_children<hinge_joint>();
    ASSERT_EQ(js.size(), 9u);
    for (hinge_joint* j : js) {
        ASSERT_NE(j->connected_body(), nullptr);
        // A copied hinge that still named the original's body would pass the null check above but
        // fail here.
        EXPECT_TRUE(j->connected_body()->owner().is_child_of(copy)) << j->owner().name();
    }
    object& torso = *copy.find_child("torso");
    // Only x is compared, because the second template copy has already been falling while the
    // first was being checked.
    EXPECT_NEAR(torso.position().x, at.x, 1e-4f);
    s.step(1.0 / 60);
    for (int i = 0; i < 120; ++i) s.step(1.0 / 60);
    EXPECT_GE(world.joint_count(), joints);
    EXPECT_LT(torso.position().y, at.y - 1.0f);  // it fell
    for (hinge_joint* j : js) {
        EXPECT_TRUE(j->in_world());
        vec2 mine = j->owner().transform_point(j->anchor());
        vec2 theirs = j->connected_body()->owner().transform_point(j->connected_anchor());
        EXPECT_LT(distance(mine, theirs), 0.03f) << j->owner().name();
    }
}

TEST_F(joint_test, instantiating_a_live_jointed_tree_gives_an_independent_copy) {
    ground(-5);
    // Without gravity the original keeps its built pose until it is copied.
    world.set_gravity({0, 0});
    object& original = make_ragdoll(s, {0, 3}, physics_layers::out2);
    run_steps(2);
    world.set_gravity({0, -9.81f});
    object& copy = instantiate(original, vec2{10, 3}, 0);
    // Destroyed before the copy is checked, so a copy still relying on the original's bodies would
    // show it.
    s.destroy_now(original);
    expect_working_copy(s, world, copy, {10, 3});
    EXPECT_EQ(world.joint_count(), 9);
}

TEST_F(joint_test, instantiating_a_jointed_template_gives_working_copies) {
    prefab doll("tests/ragdoll");
    make_ragdoll(prefab::library(), {0, 0}, physics_layers::out2, &doll.root());
    object& first = instantiate(doll, vec2{0, 4}, 0);
    object& second = instantiate(doll, vec2{5, 4}, 0);
    // Nine for each copy; the template's own hinges in the library do not count in this world.
    EXPECT_EQ(world.joint_count(), 18);
    // The ragdoll was built under the prefab's root, so it is the first child of each instance.
    expect_working_copy(s, world, *first.child(0), {0, 4});
    expect_working_copy(s, world, *second.child(0), {5, 4});
    s.destroy_now(first);
    run_steps(1);
    EXPECT_EQ(world.joint_count(), 9);
}

TEST_F(joint_test, jointed_weapon_held_in_a_mirrored_hand_stays_whole_when_thrown) {
    // A spear is built loose, put in a hand (mirrored when an enemy faces left), then let go
    // and thrown: the tip stays on the end of the shaft, where the hand showed it.
    for (float facing : {1.0f, -1.0f}) {
        world.set_gravity({0, 0});
        object& spear = s.create("spear");
        object& shaft = s.create("shaft", &spear);
        auto& shaft_rb = shaft.add_component<rigidbody>();
        // While held, the parts are not simulated and simply follow the hand.
        shaft_rb.set_simulated(false);
        shaft.add_component<box_collider>().set_size({0.12f, 0.9f});
        object& tip = s.create("tip", &spear);
        // The shaft sits at the spear's origin, so this is both the tip's place in the spear and a
        // point in the shaft's space.
        const vec2 end_of_shaft{0, 2.3f};
        tip.set_local_position(end_of_shaft);
        auto& tip_rb = tip.add_component<rigidbody>();
        tip_rb.set_simulated(false);
        tip.add_component<circle_collider>().set_radius(0.1f);
        tip.add_component<hinge_joint>().set_connected_body(&shaft_rb);
        run_steps(1);

        object& hand = s.create("hand");
        hand.set_local_position(vec2{3, 4});
        hand.set_local_scale(vec2{facing, 1});
        hand.set_local_rotation(-25);
        // Passing false keeps the local position, so the spear jumps to the hand and takes on its
        // turn and mirroring.
        spear.set_parent(&hand, false);
        run_steps(1);

        spear.set_parent(nullptr);
        for (rigidbody* rb : {&shaft_rb, &tip_rb}) {
            rb->set_simulated(true);
            // Each part leaves the spear and moves on its own, which is why the shaft and tip are
            // destroyed separately below.
            rb->owner().set_parent(nullptr);
        }
        // Only the shaft is pushed; the tip can follow only through the hinge.
        shaft_rb.add_impulse(vec2{-2, 4});
        run_steps(10);
        const vec2 held = shaft.transform_point(end_of_shaft);
        EXPECT_LT(distance(held, tip.position().xy()), 0.05f)
            << "facing " << facing << ": the tip is at (" << tip.position().x << ", "
            << tip.position().y << "), the end of the shaft at (" << held.x << ", " << held.y
            << ")";
        EXPECT_GT(shaft.position().y, 4.0f) << "facing " << facing;  // thrown, not dropped
        s.destroy_now(hand);
        s.destroy_now(spear);
        s.destroy_now(shaft);
        s.destroy_now(tip);
    }
}

}  // namespace
}  // namespace physics_test
