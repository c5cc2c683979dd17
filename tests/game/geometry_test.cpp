// The geometry every part measures the world with, and the pose and layer helpers.
#include "contracts/extensions.hpp"
#include "engine/core/layers.hpp"
#include "engine/log/log.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/ui_canvas.hpp"
#include "game_fixture.hpp"
#include "support/counted_checks.hpp"

namespace game_test {
namespace {

using engine::vec2;
using engine::vec3;
using game::bounds;
using game::info;

// Checks the measuring helpers against a scene whose numbers are simple enough to work out by
// hand: a camera at the origin with half-height 10 and a ground marker at y = -5. The scene is
// built in SetUp because the helpers read the camera, canvas and layers from shared state that
// exists only once it is loaded. Tests then move the camera or add units, whose boxes are 1 wide
// and 2 high, and compare the helpers with the expected figures.
class geometry : public world_test {
protected:
    void SetUp() override {
        world_test::SetUp();
        start();
    }
    engine::camera& cam() { return *engine::camera::main(); }
};

TEST_F(geometry, the_ground_is_the_second_child_of_the_camera) {
    EXPECT_FLOAT_EQ(info::land_y(), -5);
    EXPECT_FLOAT_EQ(info::pure_land_y(), -5);
    // The camera is at y = 0, so the local -7 is also the world height. land_y must read the
    // marker afresh; a height cached at start-up would still say -5.
    cam().owner().child(1)->set_local_position(vec2{0, -7});
    EXPECT_FLOAT_EQ(info::land_y(), -7);
}

TEST_F(geometry, the_visible_world_stands_on_the_ground_wherever_the_camera_is) {
    vec2 half = cam().half_extent();
    for (float raise : {0.0f, 1.0f, -2.5f}) {
        cam().owner().set_position(vec3{3, raise, -10});
        bounds r = info::world_rect();
        // Moving the camera moves the ground marker with it, so measure against land_y.
        EXPECT_FLOAT_EQ(r.min().y, info::land_y()) << raise;
        EXPECT_FLOAT_EQ(r.center.x, 3) << raise;
        EXPECT_FLOAT_EQ(r.size().x, 2 * half.x) << raise;
        // Twice the camera's half-height of 10; the height does not depend on where the ground is.
        EXPECT_FLOAT_EQ(r.size().y, 20) << raise;
    }
    // With the ground held where it was, raising the camera by 1 leaves the bottom edge on it.
    cam().owner().set_position(vec3{0, 0, -10});
    engine::object* marker = cam().owner().child(1);
    float ground = marker->position().y;
    cam().owner().set_position(vec3{0, 1, -10});
    // The marker is a child of the raised camera, so it is lowered by the same 1: local -6 under a
    // camera at 1 is still -5 in the world.
    marker->set_local_position(vec2{0, ground - 1});
    EXPECT_FLOAT_EQ(info::world_rect().min().y, ground);
    // The centre is at 5 while the camera is at 1: the rectangle is placed by the ground, not
    // centred on the camera.
    EXPECT_FLOAT_EQ(info::world_rect().center.y, ground + 10);
}

TEST_F(geometry, world_to_canvas_puts_the_middle_of_the_view_at_the_centre) {
    vec3 mid = info::world_to_canvas(vec3{0, 0, 0});
    EXPECT_NEAR(mid.x, 0, 1e-3);
    EXPECT_NEAR(mid.y, 0, 1e-3);
    EXPECT_EQ(mid.z, 0);
    vec2 half = cam().half_extent();
    vec2 size = game::data::canvas()->size();
    // Canvas coordinates start at the centre, so the view's top right corner maps to half the
    // canvas size.
    vec3 corner = info::world_to_canvas(vec3{half.x, half.y, 0});
    EXPECT_NEAR(corner.x, size.x / 2, 1e-2);
    EXPECT_NEAR(corner.y, size.y / 2, 1e-2);
}

TEST_F(geometry, distances_between_units_use_the_nearest_points_of_their_boxes) {
    // `gap` is the horizontal distance alone. With half-widths of 0.5, units at 0 and 4 have edges
    // at 0.5 and 3.5, so 3. For 0 and 0.6, the point of the first box nearest the other's centre
    // is 0.5 and the reverse is 0.1, so overlapping boxes still give 0.4.
    struct row {
        float ax, bx, ay, by;
        float gap, straight;
    } rows[] = {
        {0, 4, 0, 0, 3, 3},           // boxes 1 wide: 3 apart
        {2, 2, 0, 0, 0, 0},           // the same box
        {0, 0.6f, 0, 0, 0.4f, 0.4f},  // overlapping: the points nearest each other's centres
        {0, 4, 0, 4, 3, 5},           // 3 across, 4 up (boxes 2 high, so 2 between edges)
    };
    for (const row& r : rows) {
        test_unit& a = make_unit({r.ax, r.ay}, false);
        test_unit& b = make_unit({r.bx, r.by}, false);
        EXPECT_FLOAT_EQ(info::distance(a, b), r.gap) << r.ax << " " << r.bx;
        EXPECT_FLOAT_EQ(info::distance(b, a), r.gap);
        // The boxes are 2 high, so heights of 0 and 4 leave 2 between the edges, and the full
        // distance is the hypotenuse of 3 and 2, about 3.61. Boxes that overlap in height add
        // nothing.
        float dy = std::max(0.0f, std::fabs(r.ay - r.by) - 2);
        EXPECT_NEAR(info::distanceFullt(a, b), std::hypot(r.gap, dy), 1e-5) << r.ay;
    }
}

TEST_F(geometry, the_distance_box_is_narrowed_by_its_clif) {
    test_unit& a = make_unit({0, 0}, false);
    test_unit& b = make_unit({4, 0}, false);
    b.clif = 0.5f;  // half as wide: its near edge moves back by 0.25
    // The far edge of `a` is at 0.5 and the near edge of `b` at 4 - 0.25 = 3.75. Only the distance
    // box shrinks; world_bounds keeps its full width.
    EXPECT_FLOAT_EQ(info::distance(a, b), 3.25f);
}

TEST_F(geometry, a_point_on_the_box_edge_is_at_distance_zero) {
    bounds box{{0, 0, 0}, {1, 1, 0}};
    EXPECT_EQ(info::distance(box, {1, 0}), 0);
    EXPECT_EQ(info::distance(box, {1, 1}), 0);
    EXPECT_EQ(info::distance(box, {0.5f, 0.5f}), 0);
    // Between a box and a point both axes count, unlike the horizontal distance between units: 3
    // across and 4 up from the corner give 5. Inside or on the edge it is 0.
    EXPECT_FLOAT_EQ(info::distance(box, {4, 5}), 5);
}

TEST_F(geometry, a_collider_resolves_to_its_unit_over_inix_parts_and_not_through_npu) {
    test_unit& u = make_unit({0, 0}, false);
    engine::object& part = scene->create("part", &u.owner());
    part.set_tag("inix");
    engine::object& inner = scene->create("inner", &part);
    inner.set_tag("inix");
    engine::object* stopped = nullptr;
    // The search climbs from the part through parents for as long as they are tagged "inix", and
    // `stopped` receives the object where the climb ended.
    EXPECT_EQ(info::get_unit(inner, stopped), &u);
    EXPECT_EQ(stopped, &u.owner());

    engine::object& shield = scene->create("shield", &u.owner());
    shield.set_tag("npu");
    engine::object& plate = scene->create("plate", &shield);
    plate.set_tag("inix");
    // The climb leaves the plate but ends at the "npu" shield, so the unit above it is not found.
    // `stopped` still names the shield, which lets a caller see what was hit.
    EXPECT_EQ(info::get_unit(plate, stopped), nullptr);
    EXPECT_EQ(stopped, &shield);

    engine::object& loose = scene->create("loose");
    EXPECT_EQ(info::get_unit(loose, stopped), nullptr);

    engine::log::capture quiet;  // a collider outside a physics world says so
    auto& shape = inner.add_component<engine::box_collider>();
    // The overload for a collider starts from the object that owns it and follows the same climb.
    EXPECT_EQ(info::get_unit(shape), &u);
}

TEST_F(geometry, local_boxes_follow_position_and_scale_but_never_turn_inside_out) {
    engine::object& t = scene->create("t");
    t.set_position(vec3{10, 2, 0});
    t.set_local_scale(vec2{-2, 3});
    t.set_local_rotation(45);  // ignored
    bounds b = info::get_bounds_from_local(t, {{1, 1, 0}, {0.5f, 1, 0}});
    // The centre is the position plus the local centre times the scale: 10 + 1 * -2 = 8 and 2 + 1
    // * 3 = 5. The extents use the scale's absolute value, so the mirrored x gives 1 and not -1.
    EXPECT_EQ(b.center, (vec3{8, 5, 0}));
    EXPECT_EQ(b.extents, (vec3{1, 3, 0}));
}

TEST_F(geometry, alpha_blend_of_opaque_and_clear_overlays) {
    engine::color base{0.2f, 0.4f, 0.6f, 0.8f};
    EXPECT_EQ(info::AlphaBlend({1, 0, 0, 1}, base), (engine::color{1, 0, 0, 1}));
    engine::color opaque{0.2f, 0.4f, 0.6f, 1};
    EXPECT_EQ(info::AlphaBlend({1, 0, 0, 0}, opaque), opaque);
    // Only the alpha is compared for a translucent base, and with a tolerance, since blending may
    // round its channels; the exact comparison above uses an opaque base.
    EXPECT_FLOAT_EQ(info::AlphaBlend({1, 0, 0, 0}, base).a, 0.8f);
    engine::color half = info::AlphaBlend({1, 1, 1, 0.5f}, {0, 0, 0, 1});
    EXPECT_FLOAT_EQ(half.r, 0.5f);
    EXPECT_FLOAT_EQ(half.a, 1);
}

TEST_F(geometry, loading_progress_counts_towards_the_end_of_the_reload) {
    seconds(2);
    float now = static_cast<float>(engine::time::now());
    // Progress is 1 minus the time left over the duration: half a second left of 1 gives 0.5, and
    // an end 1 s in the past gives 2.
    EXPECT_FLOAT_EQ(info::get_loading_progress_current(now + 0.5f, 1), 0.5f);
    EXPECT_FLOAT_EQ(info::get_loading_progress_current(now - 1, 1), 2);  // not clamped
}

TEST_F(geometry, a_pose_complex_round_trips_and_missing_objects_fail_a_check) {
    engine::object& t = scene->create("arm");
    t.set_local_position(vec3{1, 1, 5});
    EXPECT_EQ(game::EXTENSIONS::setLocalComplex(&t, {2, 3, 30}), &t);
    // The third number of the pose is the rotation in degrees, not a depth, so the old z of 5 is
    // set to 0.
    EXPECT_EQ(t.local_position(), (vec3{2, 3, 0}));
    EXPECT_EQ(game::EXTENSIONS::getLocalComplex(t), (vec3{2, 3, 30}));
    test_support::counted_checks checks;
    EXPECT_EQ(game::EXTENSIONS::setLocalComplex(nullptr, {}), nullptr);
    game::EXTENSIONS::changeLayer(nullptr, 3);
    // The count is asserted first because the lines below index both entries.
    ASSERT_EQ(checks.seen().size(), 2u) << checks.all();
    EXPECT_NE(checks.seen()[0].find("setLocalComplex of a missing object"), std::string::npos);
    EXPECT_NE(checks.seen()[1].find("changeLayer of a missing object"), std::string::npos);
}

TEST_F(geometry, change_layer_reaches_every_descendant) {
    engine::object& root = scene->create("root");
    engine::object& a = scene->create("a", &root);
    // A grandchild, so a change that stopped at direct children would fail.
    engine::object& b = scene->create("b", &a);
    game::EXTENSIONS::changeLayer(&root, 9);
    EXPECT_EQ(root.layer(), 9);
    EXPECT_EQ(a.layer(), 9);
    EXPECT_EQ(b.layer(), 9);
}

TEST_F(geometry, the_registry_gathers_the_scene_when_created) {
    // The `data` component on the "game" object gathers these while the scene loads, so no frame
    // has to be stepped first.
    EXPECT_EQ(game::data::world_transform().get(), scene->find("world"));
    EXPECT_EQ(game::data::camera().get(), engine::camera::main());
    EXPECT_TRUE(game::data::canvas());
    EXPECT_EQ(game::info::out_any(), engine::layers::from_name("out"));
    EXPECT_EQ(game::info::out_not_self(), engine::layers::from_name("out2"));
    EXPECT_EQ(game::info::out_not_any(), engine::layers::from_name("out3"));
}

}  // namespace
}  // namespace game_test
