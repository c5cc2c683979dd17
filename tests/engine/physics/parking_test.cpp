// Dead bodies asleep on the ground leave the pair search and come back whole when woken,
// with their contacts and without contact events.

#include "physics_fixture.hpp"

namespace physics_test {
namespace {

class parking_test : public physics_fixture {
protected:
    // A ragdoll dropped on the ground as the game leaves its dead, and left to settle.
    object& settled_doll(vec2 at = {0, 1.2f}, bool parks = true) {
        object& doll = make_ragdoll(s, at, physics_layers::out2);
        for (rigidbody* rb : doll.get_components_in_children<rigidbody>())
            rb->set_parks_when_asleep(parks);
        run(4);
        return doll;
    }
    static std::vector<rigidbody*> parts(object& doll) {
        return doll.get_components_in_children<rigidbody>();
    }
    static int parked(object& doll) {
        int n = 0;
        for (rigidbody* rb : parts(doll)) n += rb->parked();
        return n;
    }
    static std::vector<vec2> places(object& doll) {
        std::vector<vec2> out;
        for (rigidbody* rb : parts(doll)) out.push_back(rb->position());
        return out;
    }
    static float lowest(object& doll) {
        float y = 1e9f;
        for (rigidbody* rb : parts(doll)) y = std::min(y, rb->position().y);
        return y;
    }
};

TEST_F(parking_test, settled_dead_leave_the_pair_search_and_stay_where_they_lay) {
    object& land = ground(0);
    auto& heard = land.add_component<recorder>();
    object& doll = settled_doll();
    ASSERT_EQ(parked(doll), 10);
    EXPECT_EQ(world.contact_count(), 0);  // not even the ground's
    // As far as anyone can tell the parts still lie on the ground.
    int enters = heard.collision_enters, exits = heard.collision_exits;
    EXPECT_GT(enters - exits, 0);
    std::vector<vec2> before = places(doll);
    run(2);
    EXPECT_EQ(places(doll), before);
    for (rigidbody* rb : parts(doll)) {
        EXPECT_TRUE(rb->in_world());
        EXPECT_FALSE(rb->awake());
    }
    // Queries still find it.
    vec2 torso = doll.find_child("torso")->position().xy();
    collider* found = world.overlap_point(torso);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(&found->owner(), doll.find_child("torso"));
    auto hit = world.raycast(torso + vec2{0, 3}, {0, -1}, 5);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->hit->owner().parent(), &doll);

    // Woken, the whole body is back with its contacts, and the ground hears nothing: the
    // parts never left it.
    body_of(*doll.find_child("legsad1")).wake_up();
    run_steps(1);
    EXPECT_EQ(parked(doll), 0);
    EXPECT_GT(world.contact_count(), 0);
    EXPECT_EQ(heard.collision_enters, enters);
    EXPECT_EQ(heard.collision_exits, exits);
    run(2);
    EXPECT_EQ(parked(doll), 10);  // and goes again once asleep

    // A push moves it, and it lands on the ground again rather than through it.
    body_of(*doll.find_child("torso")).add_impulse({0, 2});
    run(3);
    EXPECT_GT(lowest(doll), -0.1f);
    EXPECT_NE(places(doll), before);
}

TEST_F(parking_test, only_bodies_that_ask_are_parked) {
    ground(0);
    object& doll = settled_doll({0, 1.2f}, false);
    EXPECT_EQ(parked(doll), 0);
    EXPECT_GT(world.contact_count(), 0);
    // One part that may not park keeps the whole body in.
    object& mixed = make_ragdoll(s, {3, 1.2f}, physics_layers::out2);
    for (rigidbody* rb : parts(mixed)) rb->set_parks_when_asleep(rb->owner().name() != "head");
    run(4);
    EXPECT_EQ(parked(mixed), 0);
}

TEST_F(parking_test, what_wakes_a_parked_body) {
    struct row {
        const char* what;
        void (*wake)(scene&, object& land, object& doll);
        bool falls;  // the ground is gone from under it
    };
    const row rows[] = {
        {"the ground goes", [](scene& sc, object& land, object&) { sc.destroy_now(land); }, true},
        {"the ground moves away",
         [](scene&, object& land, object&) {
             land.set_position(vec2{0, -3});
         },
         true},
        {"a force field",
         [](scene& sc, object&, object& doll) {
             object& f = sc.create("field");
             f.set_position(doll.find_child("torso")->position().xy());
             auto& area = f.add_component<circle_collider>();
             area.set_radius(2);
             area.set_trigger(true);
             f.add_component<point_effector>().set_strength(60);
         },
         false},
        {"game code placing a part",
         [](scene&, object&, object& doll) {
             object& head = *doll.find_child("head");
             head.set_position(head.position().xy() + vec2{0, 0.3f});
         },
         false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        object& land = ground(0);
        handle<object> land_left(&land);
        object& doll = settled_doll();
        ASSERT_EQ(parked(doll), 10);
        std::vector<vec2> before = places(doll);
        r.wake(s, land, doll);
        run_steps(2);
        EXPECT_EQ(parked(doll), 0);
        run(0.5);
        EXPECT_NE(places(doll), before);
        if (r.falls)
            EXPECT_LT(lowest(doll), -0.5f);
        else
            EXPECT_GT(lowest(doll), -0.1f);  // still on the ground, not through it
        s.destroy_now(doll);
        if (object* l = land_left.get()) s.destroy_now(*l);
        run_steps(1);
    }
}

TEST_F(parking_test, parked_shapes_taken_away_end_their_contacts_as_any_would) {
    // The ground's listener hears the parts leave, parked or not.
    int left[2] = {0, 0};
    for (bool parks : {false, true}) {
        SCOPED_TRACE(parks ? "parked" : "awake");
        object& land = ground(0);
        auto& heard = land.add_component<recorder>();
        object& doll = settled_doll({0, 1.2f}, parks);
        ASSERT_EQ(parked(doll) == 10, parks);
        int exits = heard.collision_exits;
        for (collider* c : doll.get_components_in_children<collider>()) c->set_enabled(false);
        EXPECT_EQ(parked(doll), 0);
        run_steps(2);
        left[parks] = heard.collision_exits - exits;
        s.destroy_now(doll);
        s.destroy_now(land);
        run_steps(1);
    }
    EXPECT_GT(left[0], 0);
    EXPECT_EQ(left[1], left[0]);
}

}  // namespace
}  // namespace physics_test
