// The world as a scene system: registration, joining late, leaving early, tearing down.

#include "engine/core/registry.hpp"
#include "engine/log/log.hpp"
#include "physics_fixture.hpp"

namespace physics_test {
namespace {

// Checks the component registry, then the order in which scene, world and components may come and
// go. These tests do without physics_fixture because that builds the scene and its world together,
// while here the moment a world appears or ends is the thing under test. Each one therefore
// registers the component kinds itself before adding any.
TEST(physics_registration, every_kind_is_registered_with_its_fields) {
    register_physics_components();
    register_physics_components();  // harmless twice
    struct row {
        const char* kind;
        std::vector<const char*> fields;
    };
    for (const row& r : std::vector<row>{
             {"rigidbody",
              {"body_type", "simulated", "mass", "gravity_scale", "bullet", "velocity",
               "angular_velocity"}},
             {"box_collider", {"size", "offset", "is_trigger"}},
             {"circle_collider", {"radius", "offset", "is_trigger"}},
             {"polygon_collider", {"points", "offset"}},
             {"capsule_collider", {"size", "direction"}},
             {"hinge_joint",
              {"connected_body", "anchor", "connected_anchor", "auto_configure_connected_anchor",
               "use_limits", "lower_angle", "upper_angle"}},
             {"point_effector", {"strength", "falloff", "distance_scale", "layer_mask"}}}) {
        const component_type* t = component_registry::get().find(r.kind);
        // Stops the test here if a kind is missing, since the loop below dereferences t.
        ASSERT_NE(t, nullptr) << r.kind;
        for (const char* f : r.fields) EXPECT_NE(t->find_field(f), nullptr) << r.kind << "." << f;
    }
    const field_info* kind = component_registry::get().find("rigidbody")->find_field("body_type");
    EXPECT_EQ(kind->kind, field_kind::enumeration);
    // The whole list is compared, so the order of the names is fixed as well as their spelling.
    EXPECT_EQ(kind->enum_names, (std::vector<std::string>{"dynamic", "kinematic", "static"}));
    const field_info* link =
        component_registry::get().find("hinge_joint")->find_field("connected_body");
    EXPECT_EQ(link->kind, field_kind::component_ref);
    EXPECT_EQ(component_registry::get().find("polygon_collider")->find_field("points")->list, true);
}

TEST(physics_world_life, components_made_before_the_world_join_it) {
    register_physics_components();
    scene s;
    object& b = s.create("b");
    b.set_position(vec2{0, 5});
    {
        // The capture is limited to this block, so it covers just the two components added while
        // the scene has no world. They are accepted with a warning, not refused.
        log::capture cap;
        b.add_component<rigidbody>();
        b.add_component<circle_collider>();
        EXPECT_TRUE(cap.contains("no physics_world"));
    }
    physics_world world(s);
    EXPECT_EQ(physics_world::of(s), &world);
    // Checked before the first step: constructing the world is enough to bring in components that
    // already exist.
    EXPECT_TRUE(b.get_component<rigidbody>()->in_world());
    EXPECT_TRUE(b.get_component<collider>()->in_world());
    for (int i = 0; i < 30; ++i) s.step(1.0 / 60);
    EXPECT_LT(b.position().y, 5.0f);
}

TEST(physics_world_life, a_second_world_for_a_scene_is_refused) {
    register_physics_components();
    scene s;
    physics_world first(s);
    // Starts after the first world is built, so the one error counted comes from the second.
    log::capture cap;
    physics_world second(s);
    // The refused object still exists, but the scene keeps its first world. Locals are destroyed
    // in reverse order, so the second world also goes before the first.
    EXPECT_EQ(physics_world::of(s), &first);
    EXPECT_EQ(cap.count(log_level::error), 1);
}

TEST(physics_world_life, world_going_first_leaves_the_components_harmless) {
    register_physics_components();
    scene s;
    // A pointer declared out here, because b is used after the world's block has ended.
    object* b;
    {
        physics_world world(s);
        b = &s.create("b");
        b->add_component<rigidbody>();
        b->add_component<box_collider>();
        object& j = s.create("j");
        j.add_component<rigidbody>();
        // Gives the departing world a joint between two bodies to let go of, not just separate
        // bodies.
        j.add_component<hinge_joint>().set_connected_body(b->get_component<rigidbody>());
        for (int i = 0; i < 5; ++i) s.step(1.0 / 60);
    }
    EXPECT_FALSE(b->get_component<rigidbody>()->in_world());
    // The pose kept for drawing is cleared along with the body.
    EXPECT_FALSE(b->draw_pose().set);
    s.step(1.0 / 60);
    // The hinge on j was connected to b's body, so this also removes a joint's partner when no
    // world is left.
    s.destroy_now(*b);  // and the scene then tears down the rest
}

TEST(physics_world_life, deactivating_and_reactivating_an_object_takes_it_out_and_back) {
    register_physics_components();
    scene s;
    physics_world world(s);
    object& b = s.create("b");
    b.add_component<rigidbody>();
    b.add_component<box_collider>();
    s.step(1.0 / 60);
    int bodies = world.body_count();
    b.set_active(false);
    // The count drops inside set_active, without a step, and comes back the same way below.
    EXPECT_EQ(world.body_count(), bodies - 1);
    b.set_position(vec2{3, 3});
    b.set_active(true);
    EXPECT_EQ(world.body_count(), bodies);
    // The object was moved while it had no body in the world, so the returning body must take the
    // object's present position, not the one it left with. No step runs in between, which allows
    // an exact comparison.
    EXPECT_EQ(b.get_component<rigidbody>()->position(), vec2(3, 3));
}

}  // namespace
}  // namespace physics_test
