// Contacts: who is told, how often, and what happens when listeners tear things down.

#include "physics_fixture.hpp"

namespace physics_test {
namespace {

using contact_test = physics_fixture;

TEST_F(contact_test, entering_contact_is_told_once_to_the_collider_and_body_objects) {
    object& floor = ground(0);
    auto& floor_ears = floor.add_component<recorder>();
    object& body = box_body({0, 2}, {0.2f, 0.2f});
    auto& body_ears = body.add_component<recorder>();
    object& foot = s.create("foot", &body);
    foot.set_local_position(vec2{0, -0.5f});
    auto& foot_shape = foot.add_component<box_collider>();
    foot_shape.set_size({1, 0.2f});
    auto& foot_ears = foot.add_component<recorder>();

    run(3);  // lands, and then rests on the ground for a long while
    EXPECT_EQ(foot_ears.collision_enters, 1);
    EXPECT_EQ(body_ears.collision_enters, 1);
    EXPECT_EQ(floor_ears.collision_enters, 1);
    ASSERT_EQ(floor_ears.met.size(), 1u);
    EXPECT_EQ(floor_ears.met[0], &foot_shape);
    EXPECT_EQ(foot_ears.last.self, &foot_shape);
    EXPECT_EQ(foot_ears.last.other, floor.get_component<collider>());
    EXPECT_EQ(foot_ears.last.other_body, nullptr);
    EXPECT_EQ(floor_ears.last.other_body, &body_of(body));
    EXPECT_NEAR(foot_ears.last.normal.y, 1.0f, 1e-3f);  // pushed up, away from the ground
    EXPECT_NEAR(floor_ears.last.normal.y, -1.0f, 1e-3f);
    EXPECT_NEAR(foot_ears.last.point.y, 0.0f, 0.05f);
    EXPECT_LT(foot_ears.last.relative_velocity.y, -3.0f);  // it came down fast
    EXPECT_EQ(foot_ears.last.point_count, 2);
    EXPECT_EQ(foot_ears.collision_exits, 0);

    // Lifted off it parts, once; dropped again it enters again.
    body.set_position(vec2{0, 3});
    run(0.1);
    EXPECT_EQ(foot_ears.collision_exits, 1);
    EXPECT_EQ(body_ears.collision_exits, 1);
    run(2);
    EXPECT_EQ(foot_ears.collision_enters, 2);
}

TEST_F(contact_test, capsule_made_of_several_shapes_enters_and_leaves_once) {
    ground(0);
    object& roller = s.create("roller");
    roller.set_position(vec2{0, 1});
    roller.set_rotation(80);  // lands on an end first, then tips over onto its side
    roller.add_component<rigidbody>();
    roller.add_component<capsule_collider>().set_size({0.4f, 2});
    auto& ears = roller.add_component<recorder>();
    run(3);
    EXPECT_EQ(ears.collision_enters, 1);
    EXPECT_EQ(ears.collision_exits, 0);
    EXPECT_NEAR(roller.position().y, 0.2f, 0.03f);  // lying on its side, radius above ground
}

TEST_F(contact_test, trigger_reports_overlaps_without_pushing) {
    world.set_gravity({0, 0});
    object& zone = s.create("zone");
    zone.set_position(vec2{3, 0});
    auto& area = zone.add_component<box_collider>();
    area.set_size({1, 1});
    area.set_trigger(true);
    auto& zone_ears = zone.add_component<recorder>();
    object& ball = box_body({0, 0}, {0.3f, 0.3f});
    auto& ball_ears = ball.add_component<recorder>();
    body_of(ball).set_velocity({3, 0});

    run(2);  // straight through the zone and out of it
    EXPECT_NEAR(body_of(ball).velocity().x, 3.0f, 1e-4f);
    EXPECT_NEAR(body_of(ball).velocity().y, 0.0f, 1e-4f);
    EXPECT_GT(ball.position().x, 4.0f);
    EXPECT_EQ(zone_ears.trigger_enters, 1);
    EXPECT_EQ(zone_ears.trigger_exits, 1);
    EXPECT_EQ(ball_ears.trigger_enters, 1);
    EXPECT_EQ(ball_ears.trigger_exits, 1);
    EXPECT_EQ(zone_ears.collision_enters + ball_ears.collision_enters, 0);
    ASSERT_EQ(zone_ears.met.size(), 1u);
    EXPECT_EQ(zone_ears.met[0], ball.get_component<collider>());
}

TEST_F(contact_test, disabled_listener_is_not_told) {
    ground(0);
    object& b = box_body({0, 1});
    auto& ears = b.add_component<recorder>();
    ears.set_enabled(false);
    run(1);
    EXPECT_EQ(ears.collision_enters, 0);
}

// Destroys what it is told about, and its own object too.
struct wrecker : component, contact_listener {
    bool destroy_other = true, destroy_self = false, disable_other = false;
    int told = 0;
    void on_collision_enter(const collision& c) override {
        ++told;
        if (disable_other) c.other->set_enabled(false);
        if (destroy_other) c.other->owner_scene().destroy_now(c.other->owner());
        if (destroy_self) owner_scene().destroy_now(owner());
    }
    void on_trigger_enter(collider& other) override {
        ++told;
        if (destroy_other) other.owner_scene().destroy_now(other.owner());
    }
};

TEST_F(contact_test, destroying_objects_inside_a_contact_callback_is_safe) {
    // A row of crates lands on a floor that destroys whatever touches it; the floor's second
    // listener, told after the first, hears of none of them.
    object& floor = ground(0);
    auto& floor_wrecker = floor.add_component<wrecker>();
    auto& floor_ears = floor.add_component<recorder>();
    for (int i = 0; i < 6; ++i) {
        object& crate = box_body({static_cast<float>(i) * 1.5f - 4, 1}, {1, 1});
        crate.add_component<recorder>();
        object& lid = s.create("lid", &crate);  // a child collider goes down with it
        lid.set_local_position(vec2{0, 0.6f});
        lid.add_component<box_collider>().set_size({1, 0.2f});
    }
    int before = world.body_count();
    run(1);
    EXPECT_EQ(floor_wrecker.told, 6);
    EXPECT_EQ(floor_ears.collision_enters, 0);
    EXPECT_EQ(world.body_count(), before - 6);
    EXPECT_EQ(s.find("box"), nullptr);
    run(0.5);  // the world steps on without them
}

TEST_F(contact_test, collider_disabled_inside_a_callback_gets_no_more_deliveries) {
    object& floor = ground(0);
    auto& floor_wrecker = floor.add_component<wrecker>();
    floor_wrecker.destroy_other = false;
    floor_wrecker.disable_other = true;
    auto& floor_ears = floor.add_component<recorder>();
    object& crate = box_body({0, 0.45f});  // already touching: its first step enters
    run_steps(1);
    EXPECT_EQ(floor_wrecker.told, 1);
    EXPECT_EQ(floor_ears.collision_enters, 0);
    EXPECT_FALSE(crate.get_component<collider>()->in_world());
    run(1);
    EXPECT_LT(crate.position().y, -1.0f);  // nothing holds it up any more
}

TEST_F(contact_test, destroying_a_trigger_inside_its_own_callback_is_safe) {
    world.set_gravity({0, 0});
    object& mine = s.create("mine");
    mine.set_position(vec2{2, 0});
    auto& field = mine.add_component<circle_collider>();
    field.set_trigger(true);
    field.set_radius(1);
    struct self_destruct : component, contact_listener {
        int* told = nullptr;
        void on_trigger_enter(collider&) override {
            ++*told;
            owner_scene().destroy_now(owner());
        }
    };
    int told = 0;  // kept out here: the listener does not outlive the frame
    mine.add_component<self_destruct>().told = &told;
    for (float y : {-0.3f, 0.0f, 0.3f}) {
        object& b = box_body({0, y}, {0.2f, 0.2f});
        body_of(b).set_velocity({10, 0});
    }
    run(0.5);
    EXPECT_EQ(told, 1);  // the first overlap tore it down; the others went unheard
    EXPECT_EQ(s.find("mine"), nullptr);
}

TEST_F(contact_test, removing_a_body_inside_a_callback_lets_its_colliders_fall_back_to_static) {
    object& floor = ground(0);
    struct unbody : component, contact_listener {
        void on_collision_enter(const collision& c) override {
            if (c.other_body) owner_scene().destroy_now(*c.other_body);
        }
    };
    floor.add_component<unbody>();
    object& crate = box_body({0, 1});
    run(1);
    EXPECT_EQ(crate.get_component<rigidbody>(), nullptr);
    ASSERT_NE(crate.get_component<collider>(), nullptr);
    EXPECT_TRUE(crate.get_component<collider>()->in_world());
    float y = crate.position().y;
    run(0.5);
    EXPECT_EQ(crate.position().y, y);
}

TEST_F(contact_test, the_world_says_it_tells_contacts_only_while_it_tells_them) {
    // Both kinds of contact, told to listeners on either side, see the mark; the fixed update
    // before the step, the frame after it and the code around the step do not.
    struct watcher : behaviour, contact_listener {
        std::vector<bool> inside, outside;
        void on_collision_enter(const collision&) override {
            inside.push_back(physics_world::telling_contacts());
        }
        void on_trigger_enter(collider&) override {
            inside.push_back(physics_world::telling_contacts());
        }
        void on_fixed_update() override { outside.push_back(physics_world::telling_contacts()); }
        void on_update() override { outside.push_back(physics_world::telling_contacts()); }
    };
    object& floor = ground(0);
    auto& floor_ears = floor.add_component<watcher>();
    object& crate = box_body({0, 1});
    auto& crate_ears = crate.add_component<watcher>();
    object& zone = box_body_in(s, "zone", {0, 0.5f}, {3, 0.5f}, 0, body_type::kinematic, true);
    auto& zone_ears = zone.add_component<watcher>();
    EXPECT_FALSE(physics_world::telling_contacts());
    run(1);
    EXPECT_FALSE(physics_world::telling_contacts());
    for (watcher* w : {&floor_ears, &crate_ears, &zone_ears}) {
        EXPECT_FALSE(w->inside.empty());
        for (bool b : w->inside) EXPECT_TRUE(b);
        EXPECT_FALSE(w->outside.empty());
        for (bool b : w->outside) EXPECT_FALSE(b);
    }
}

}  // namespace
}  // namespace physics_test
