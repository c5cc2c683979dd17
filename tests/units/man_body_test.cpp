// The stickman's body: its parts, bodies and joints, colours and the wings' float.
#include "contracts/meta.hpp"
#include "engine/physics/hinge_joint.hpp"
#include "engine/physics/rigidbody.hpp"
#include "support/counted_checks.hpp"
#include "unit_fixture.hpp"

namespace units_test {
namespace {

using man_body = unit_fixture;

// A null object gives a null body, so a part that was not found can be asked about without a
// crash.
engine::rigidbody* body_on(engine::object* o) {
    return o ? o->get_component<engine::rigidbody>() : nullptr;
}

// Parts are told apart by their place among the children: the root holds head, body, two arms and
// two legs in that order. The lower limb is child 1 of the upper one, and the hand is child 1 of
// the lower arm. Reordering children in the prefab would therefore swap parts.
TEST_F(man_body, the_parts_are_found_by_the_child_layout) {
    man& m = spawn_unit<man>("units/stickman");
    run(1.0 / 60);
    engine::object* r = m.owner().child(0);
    ASSERT_EQ(m.root(), r);
    EXPECT_EQ(m.head(), r->child(0));
    EXPECT_EQ(m.head()->name(), "head");
    EXPECT_EQ(m.body(), r->child(1));
    EXPECT_EQ(m.arm1(), r->child(2));
    EXPECT_EQ(m.leg2(), r->child(5));
    EXPECT_EQ(m.armsad1(), m.arm1()->child(1));
    EXPECT_EQ(m.legsad2(), m.leg2()->child(1));
    EXPECT_EQ(m.hand1(), m.armsad1()->child(1));
    EXPECT_EQ(m.hand2()->name(), "hand");
    EXPECT_EQ(m.armsad2()->name(), "sad");
    EXPECT_EQ(m.jnah(), nullptr);
    // Twelve parts: head, body, four upper limbs, four lower limbs and two hands. The wings are
    // not among them, and this stickman has none.
    for (int i = 0; i < 12; ++i) EXPECT_NE(m[i], nullptr) << i;
    EXPECT_EQ(m[part_name::none], nullptr);
    EXPECT_EQ(m[part_name::ROOT], r);
    EXPECT_EQ(m[part_name::legsad1], m.legsad1());
    EXPECT_EQ(m[13], nullptr);
    {
        // The recorder lives in its own block, so the failed check provoked here is caught and
        // counted, and checks outside the block behave as usual.
        test_support::counted_checks checks;
        EXPECT_EQ(m[part_name::ALL], nullptr);
        ASSERT_EQ(checks.seen().size(), 1u);
        EXPECT_NE(checks.seen()[0].find("ALL is not a single body part"), std::string::npos);
    }
    // The index operator is overloaded: a part or a plain number gives an object, a unit_prop
    // gives a factor. The two checks guard against one overload taking over the other's calls.
    EXPECT_EQ(m[2], m.arm1()) << "a number names a part";
    EXPECT_FLOAT_EQ(m[unit_prop::speed], 1) << "the factors keep their own index";
}

// In every row the trunk weighs five times as much as another part, for example 8 against 1.6 for
// the fat one. Ten bodies are the twelve parts less the two hands.
TEST_F(man_body, ten_kinematic_bodies_with_masses_by_kind) {
    struct row {
        const char* kind;
        man_type type;
        float body_mass, part_mass;
    } rows[] = {
        {"normal", man_type::normal, 5, 1}, {"giant", man_type::giant, 25, 5},
        {"fat", man_type::fat, 8, 1.6f},    {"tall", man_type::tall, 5.25f, 1.05f},
        {"player", man_type::player, 5, 1},
    };
    for (const row& r : rows) {
        engine::object& o = spawn("units/stickman");
        man& m = *o.get_component<man>();
        // The type is set before the first frame, because the masses are given out when the bodies
        // are made during that frame.
        m.type = r.type;
        run(1.0 / 60);
        int filled = 0;
        for (auto& h : m.rigidbodies)
            if (h) {
                ++filled;
                EXPECT_TRUE(h->is_kinematic()) << r.kind;
            }
        EXPECT_EQ(filled, 10) << r.kind;
        EXPECT_EQ(m.rigidbodies[1]->owner().name(), "body");
        EXPECT_FLOAT_EQ(m.rigidbodies[1]->mass(), r.body_mass) << r.kind;
        EXPECT_FLOAT_EQ(m.rigidbodies[0]->mass(), r.part_mass) << r.kind;
        EXPECT_FLOAT_EQ(m.rigidbodies[9]->mass(), r.part_mass) << r.kind;
        EXPECT_EQ(body_on(m.hand1()), nullptr) << "hands ride on the lower arm";
        EXPECT_FALSE(m.physicsApplied());
        // The stickman is removed at once, so the next row does not share the scene with it.
        s.destroy_now(o);
    }
}

TEST_F(man_body, joints_hinge_each_part_to_its_neighbour_within_its_limits) {
    man& m = spawn_unit<man>("units/stickman");
    run(1.0 / 60);
    // Ten bodies need nine joints, since the trunk is what the others hang from and has none of
    // its own.
    ASSERT_EQ(m.joints.size(), 9u);
    struct row {
        engine::object* part;
        engine::object* to;
        bool limited;
        float lo, hi;
    } rows[] = {
        {m.head(), m.body(), true, -60, 60},    {m.arm1(), m.body(), false, 0, 0},
        {m.arm2(), m.body(), false, 0, 0},      {m.leg1(), m.body(), true, -90, 90},
        {m.leg2(), m.body(), true, -90, 90},    {m.armsad1(), m.arm1(), true, -90, 90},
        {m.armsad2(), m.arm2(), true, -90, 90}, {m.legsad1(), m.leg1(), true, -90, 90},
        {m.legsad2(), m.leg2(), true, -90, 90},
    };
    // The joints are compared by position, so the rows above must keep the order in which the man
    // makes them: head, upper limbs, then lower limbs.
    for (std::size_t i = 0; i < 9; ++i) {
        engine::hinge_joint* j = m.joints[i].get();
        ASSERT_NE(j, nullptr);
        EXPECT_EQ(&j->owner(), rows[i].part) << i;
        EXPECT_EQ(j->connected_body(), body_on(rows[i].to)) << i;
        EXPECT_EQ(j->use_limits(), rows[i].limited) << i;
        // The zeros in the rows of the two upper arms are fillers; those joints turn freely and
        // their angles are not compared.
        if (rows[i].limited) {
            EXPECT_FLOAT_EQ(j->lower_angle(), rows[i].lo) << i;
            EXPECT_FLOAT_EQ(j->upper_angle(), rows[i].hi) << i;
        }
    }
    EXPECT_EQ(body_on(m.body())->owner().get_component<engine::hinge_joint>(), nullptr);
}

TEST_F(man_body, anchors_are_frozen_after_one_and_a_half_fixed_steps) {
    man& m = spawn_unit<man>("units/stickman");
    // One and a half fixed steps are 0.03 s. After a single fixed step the anchors still follow by
    // themselves, and two steps later the time has passed and they must be fixed.
    s.step(1.0 / 60);  // set-up, then one fixed step (the joints are made)
    ASSERT_FALSE(m.joints.empty());
    EXPECT_TRUE(m.joints[0]->auto_configure_connected_anchor());
    steps(2);
    for (auto& j : m.joints) EXPECT_FALSE(j->auto_configure_connected_anchor());
    EXPECT_TRUE(m.joints[0]->in_world());
}

TEST_F(man_body, the_arm_colliders_stay_off_while_it_lives) {
    man& m = spawn_unit<man>("units/stickman");
    run(1.0 / 60);
    // Four colliders are the upper and lower part of both arms. Being listed is not enough; the
    // loop also checks that they are switched off.
    ASSERT_EQ(m.disabledColliders.size(), 4u);
    for (auto& c : m.disabledColliders) EXPECT_FALSE(c->enabled());
    EXPECT_EQ(m.colliders.size(), 10u);
}

TEST_F(man_body, an_opaque_black_colour_keeps_the_sprites_own_and_another_tints_them) {
    man& plain = spawn_unit<man>("units/stickman");
    engine::sprite* back_arm =
        plain.owner().find("root/arm1/shape")->get_component<engine::sprite>();
    // The colour is read before the first frame, because that is when a tint would be applied.
    engine::color authored = back_arm->color;
    run(1.0 / 60);
    EXPECT_EQ(back_arm->color, authored);
    // No sprites are collected when there is nothing to tint, so an empty list here is the
    // expected state and not a failed search.
    EXPECT_TRUE(plain.spriteRenderers.empty());

    engine::object& o = spawn("units/stickman");
    man& red = *o.get_component<man>();
    // Set before the first frame, like the type in the mass test, so that the set-up sees it.
    red.color = {0.8f, 0.1f, 0.1f, 1};
    run(1.0 / 60);
    EXPECT_EQ(red.spriteRenderers.size(), 12u);
    for (auto& h : red.spriteRenderers) EXPECT_EQ(h->color, red.color);
}

TEST_F(man_body, parts_that_do_not_fit_the_body_table_are_left_without_bodies) {
    // Hands not named "hand" would need twelve bodies.
    engine::object& o = spawn("units/stickman");
    // Hands are recognised by the name "hand" and skipped. Renamed, they ask for bodies too,
    // making twelve for a table of ten, so the last two get none and log one error apiece.
    o.find("root/arm1/sad/hand")->set_name("fist");
    o.find("root/arm2/sad/hand")->set_name("fist");
    engine::log::capture cap;
    man& m = *o.get_component<man>();
    run(1.0 / 60);
    for (auto& h : m.rigidbodies) EXPECT_TRUE(h);
    EXPECT_EQ(cap.count(engine::log_level::error), 2);
    EXPECT_EQ(body_on(m.hand2()), nullptr);
}

TEST_F(man_body, a_stickman_with_wings_floats_between_the_meta_limits) {
    engine::object& o = spawn("units/stickman", {0, 10});
    engine::object* body = o.find("root/body");
    // The wings are added before the first frame so that the set-up finds them. They land at child
    // 1 of the body, which is where the man looks for them.
    s.create("jnah", body);
    man& m = *o.get_component<man>();
    run(1.0 / 60);
    ASSERT_EQ(m.jnah(), body->child(1));
    int filled = 0;
    for (auto& h : m.rigidbodies) filled += h ? 1 : 0;
    EXPECT_EQ(filled, 10) << "the wings get no body";
    EXPECT_EQ(body_on(m.jnah()), nullptr);

    const auto& f = meta::obj().m_fly_float;
    float lowest = 1e9f, highest = -1e9f;
    // 150 steps are 3 s, which must take in both turning points of the float. Heights are measured
    // from the spawn height of 10, so they compare directly with the limits from meta.
    for (int i = 0; i < 150; ++i) {
        steps(1);
        float y = o.local_position().y - 10;
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
    }
    EXPECT_NEAR(lowest, f.min, 0.05f);
    EXPECT_NEAR(highest, f.max, 0.05f);
    EXPECT_FLOAT_EQ(o.local_position().x, 0);

    m.kill();
    float at_death = o.local_position().y;
    // The body must stay at the height it had at the moment of death: neither the float nor a fall
    // may move the root.
    steps(20);
    EXPECT_FLOAT_EQ(o.local_position().y, at_death) << "a dead flyer stops bobbing";
}

TEST_F(man_body, a_stickman_without_wings_has_no_float) {
    engine::object& o = spawn("units/stickman", {0, 3});
    // Starting at 3 and staying there for a full second shows both that there is no bobbing and
    // that the living man's root does not sink.
    run(1);
    EXPECT_FLOAT_EQ(o.local_position().y, 3);
}

}  // namespace
}  // namespace units_test
