/*
 * Checks how a camera turns world positions into viewport, screen and canvas positions and back.
 * The object's world position sets the middle of the view and half_height sets the zoom; the width
 * follows from the shape of the screen. Screen, viewport and canvas heights grow upwards, while
 * the drawing transform counts pixel rows from the top. The screen size is shared state, so the
 * fixture sets it before and after each test.
 */
#include <gtest/gtest.h>

#include "engine/core/scene.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/screen.hpp"
#include "render_fixture.hpp"

namespace {

using engine::camera;
using engine::vec2;

void expect_near(vec2 got, vec2 want, float tolerance = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
}

class camera_test : public ::testing::Test {
protected:
    void SetUp() override { engine::screen::set_size(1280, 720); }
    void TearDown() override { engine::screen::set_size(1280, 720); }
    engine::scene s;
};

TEST_F(camera_test, middle_of_the_view_is_the_middle_of_every_space) {
    auto& o = s.create("camera");
    o.set_position(vec2{3, -2});
    auto& cam = o.add_component<camera>();
    cam.half_height = 5;
    expect_near(cam.world_to_viewport({3, -2}), {0.5f, 0.5f});
    expect_near(cam.world_to_screen({3, -2}), {640, 360});
    expect_near(cam.world_to_canvas({3, -2}), {640, 360});
    // The scale is 1080 / 720 = 1.5, so the canvas is 2400 / 1.5 = 1600 wide and its middle is at
    // 800.
    engine::screen::set_size(2400, 1080);  // a wide phone: the canvas grows sideways
    expect_near(cam.world_to_canvas({3, -2}), {800, 360});
    expect_near(cam.canvas_to_world({800, 360}), {3, -2});
}

TEST_F(camera_test, conversions_go_both_ways) {
    auto& o = s.create("camera");
    o.set_position(vec2{10, 1});
    auto& cam = o.add_component<camera>();
    cam.half_height = 4;  // 90 pixels per unit on 1280 x 720; 7.11 units each side
    struct sample {
        vec2 world, screen;
    };
    // One unit right and up from the middle gives (640 + 90, 360 + 90) = (730, 450). The left edge
    // is 4 * 1280 / 720 = 64 / 9 units away.
    const sample table[] = {
        {{10, 1}, {640, 360}},           {{10, 5}, {640, 720}}, {{10, -3}, {640, 0}},
        {{10 - 64.0f / 9, 1}, {0, 360}}, {{11, 2}, {730, 450}},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(::testing::Message() << "world " << c.world.x << ", " << c.world.y);
        // Pixels get a looser tolerance than world units, since a small error in the world is
        // multiplied by 90.
        expect_near(cam.world_to_screen(c.world), c.screen, 1e-2f);
        expect_near(cam.screen_to_world(c.screen), c.world);
        expect_near(cam.viewport_to_world(cam.world_to_viewport(c.world)), c.world);
        expect_near(cam.canvas_to_world(cam.world_to_canvas(c.world)), c.world);
    }
    EXPECT_FLOAT_EQ(cam.pixels_per_unit(), 90);
    expect_near(cam.half_extent(), {64.0f / 9, 4});
}

TEST_F(camera_test, follows_its_object_when_a_shaker_moves_the_local_position) {
    auto& rig = s.create("rig");
    rig.set_position(vec2{5, 0});
    auto& o = s.create("camera", &rig);
    auto& cam = o.add_component<camera>();
    vec2 before = cam.world_to_screen({5, 0});
    // The rig stands still and only the child's local position changes. The camera moves right, so
    // a fixed world point moves left on the screen and before.x is the larger.
    o.set_local_position(vec2{0.5f, 0});
    vec2 after = cam.world_to_screen({5, 0});
    EXPECT_NEAR(before.x - after.x, 0.5f * cam.pixels_per_unit(), 1e-3f);
    EXPECT_NEAR(before.y, after.y, 1e-3f);
}

TEST_F(camera_test, main_is_the_newest_enabled_camera_of_the_current_scene) {
    auto& a = s.create("a").add_component<camera>();
    auto& b = s.create("b").add_component<camera>();
    EXPECT_EQ(camera::main(), &b);
    // Disabling the newest camera hands the role back to the older one; with that one's object
    // inactive too, there is no main camera.
    b.set_enabled(false);
    EXPECT_EQ(camera::main(), &a);
    a.owner().set_active(false);
    EXPECT_EQ(camera::main(), nullptr);
}

TEST_F(camera_test, drawing_transform_puts_world_up_at_the_top_of_the_picture) {
    auto& cam = s.create("camera").add_component<camera>();
    cam.half_height = 5;
    engine::affine m = cam.world_to_pixels();
    expect_near(m.point({0, 0}), {640, 360});
    expect_near(m.point({0, 5}), {640, 0});
    // With a half height of 5 the half width is 64 / 9 * 5 / 4 = 8.89 units, so this is the bottom
    // left corner, at row 720.
    expect_near(m.point({-64.0f / 9 * 5 / 4, -5}), {0, 720}, 1e-2f);
}

}  // namespace
