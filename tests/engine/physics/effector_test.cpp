// Point force fields: what is inside the field's own trigger area is pushed or pulled,
// what is outside is left alone.

#include "physics_fixture.hpp"

namespace physics_test {
namespace {

class effector_test : public physics_fixture {
protected:
    object& field(vec2 at, float radius, float strength, falloff mode = falloff::constant) {
        object& f = s.create("field");
        f.set_position(at);
        auto& area = f.add_component<circle_collider>();
        area.set_radius(radius);
        area.set_trigger(true);
        auto& e = f.add_component<point_effector>();
        e.set_strength(strength);
        e.set_falloff(mode);
        return f;
    }
};

TEST_F(effector_test, field_pushes_bodies_inside_its_area_and_not_outside) {
    world.set_gravity({0, 0});
    field({0, 0}, 2, 20);
    object& inside = box_body({1, 0}, {0.2f, 0.2f});
    object& outside = box_body({0, 3}, {0.2f, 0.2f});
    run_steps(10);
    EXPECT_GT(body_of(inside).velocity().x, 1.0f);  // away from the centre
    EXPECT_NEAR(body_of(inside).velocity().y, 0.0f, 1e-4f);
    EXPECT_EQ(body_of(outside).velocity(), vec2(0, 0));
}

TEST_F(effector_test, negative_strength_pulls_and_falloff_weakens_with_distance) {
    world.set_gravity({0, 0});
    struct row {
        falloff mode;
        float near_over_far;  // speed gained at distance 1 over that at distance 2
    };
    for (row r : {row{falloff::constant, 1}, row{falloff::inverse_linear, 2},
                  row{falloff::inverse_squared, 4}}) {
        object& f = field({0, 0}, 3, -10, r.mode);
        object& near = box_body({1, 0}, {0.1f, 0.1f});
        object& far = box_body({0, -2}, {0.1f, 0.1f});
        run_steps(1);
        float v_near = body_of(near).velocity().x, v_far = body_of(far).velocity().y;
        EXPECT_LT(v_near, 0.0f);  // towards the centre
        EXPECT_GT(v_far, 0.0f);
        EXPECT_NEAR(-v_near / v_far, r.near_over_far, 1e-3f);
        EXPECT_NEAR(-v_near, 10 * 0.02f, 1e-4f);  // at distance 1 every falloff gives 10 N
        s.destroy_now(f);
        s.destroy_now(near);
        s.destroy_now(far);
    }
}

TEST_F(effector_test, field_made_this_step_pushes_in_its_first_step) {
    // An explosion's field lives for one step only; it must act in that step.
    world.set_gravity({0, 0});
    object& crate = box_body({1, 0}, {0.3f, 0.3f});
    run_steps(2);
    object& blast = field({0, 0}, 2, 50);
    run_steps(1);
    s.destroy_now(blast);
    float v = body_of(crate).velocity().x;
    EXPECT_NEAR(v, 50 * 0.02f, 1e-3f);
    run_steps(3);
    EXPECT_NEAR(body_of(crate).velocity().x, v, 1e-5f);
}

TEST_F(effector_test, body_with_several_shapes_inside_is_pushed_once_and_masks_hold) {
    world.set_gravity({0, 0});
    object& f = field({0, 0}, 3, 10);
    auto& e = *f.get_component<point_effector>();
    object& twin = box_body({1, 0}, {0.2f, 0.2f});
    object& extra = s.create("extra", &twin);
    extra.set_local_position(vec2{0, 0.5f});
    extra.add_component<box_collider>().set_size({0.2f, 0.2f});
    object& other_team = box_body({-1, 0}, {0.2f, 0.2f}, physics_layers::enemy);
    e.set_layer_mask(~physics_layers::mask_of({physics_layers::enemy}));
    run_steps(1);
    // Both shapes are inside, yet the body feels the force once.
    vec2 dir = (body_of(twin).world_center_of_mass()).normalized();
    EXPECT_NEAR(body_of(twin).velocity().length(), 10 * 0.02f, 1e-3f);
    EXPECT_NEAR(dot(body_of(twin).velocity().normalized(), dir), 1.0f, 0.01f);
    EXPECT_EQ(body_of(other_team).velocity(), vec2(0, 0));
}

}  // namespace
}  // namespace physics_test
