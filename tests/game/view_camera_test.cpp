// The camera shake: kicks alternate sides and die away, slow swings, and the camera components.
#include <gtest/gtest.h>

#include <cmath>

#include "contracts/camera_shocker.hpp"
#include "contracts/info.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/camera.hpp"
#include "game/camera_controls.hpp"

using namespace game;

namespace {

// Drives the camera shake through the static CameraShocker state, steps a scene at 60 frames a
// second and compares the camera object's local position with worked-out values. SetUp resets that
// shared state and calls init() once the camera is placed, so tests start from the origin (5, 2).
// A test then adds something that advances the shake, a shaker_driver or one of the camera
// controls, sets a kick or swing and steps.
constexpr double frame = 1 / 60.0;

// Steps the shaker every frame, as the controller and the scene registry both do.
struct shaker_driver : engine::behaviour {
    void on_update() override { CameraShocker::update(); }
};

// The shake state is static and outlives each test's scene, so SetUp writes every value back
// before a test relies on it.
class shaking : public ::testing::Test {
protected:
    void SetUp() override {
        CameraShocker::velocity() = {};
        CameraShocker::overTimeVelocity() = {};
        CameraShocker::o_switch() = false;
        // With damp at 2 a kick loses 2/60 of its length per frame, so a length of 3 lasts 1.5 s.
        CameraShocker::damp() = 2;
        CameraShocker::mult() = 1;
        // The position has to be set before init(), which takes the shake's origin from it. The z
        // of -10 must survive every shake.
        cam_object.set_local_position(engine::vec3{5, 2, -10});
        cam = &cam_object.add_component<engine::camera>();
        cam->half_height = 15;
        CameraShocker::init();
    }

    engine::vec3 at() const { return cam_object.local_position(); }

    // Must stay declared before cam_object, whose initializer creates the object in this scene.
    engine::scene s;
    engine::object& cam_object = s.create("camera");
    engine::camera* cam = nullptr;
};

TEST_F(shaking, without_kick_or_swing_the_camera_rests_at_its_origin) {
    s.create("king").add_component<shaker_driver>();
    for (int i = 0; i < 5; ++i) s.step(frame);
    EXPECT_EQ(CameraShocker::o_origin(), (engine::vec2{5, 2}));
    EXPECT_EQ(at(), (engine::vec3{5, 2, -10}));
}

TEST_F(shaking, a_kick_alternates_sides_and_dies_away_in_length_over_damp_seconds) {
    s.create("king").add_component<shaker_driver>();
    CameraShocker::velocity() = {3, 0};
    s.step(frame);
    // The first frame goes to the negative side at full length, before any decay shows: 5 - 3 = 2.
    EXPECT_NEAR(at().x, 5 - 3, 1e-4);
    EXPECT_FLOAT_EQ(at().z, -10);
    s.step(frame);
    // The side flips and one decay step has been taken off: 5 + 3 - 2/60, about 7.967.
    EXPECT_NEAR(at().x, 5 + 3 - 2 * frame, 1e-4);
    float previous = std::fabs(at().x - 5);
    // The length at frame i is 3 - i * 2/60, still about 0.37 at frame 79, so it must shrink
    // strictly on each pass. The absolute value hides the alternating side.
    for (int i = 2; i < 80; ++i) {
        s.step(frame);
        float d = std::fabs(at().x - 5);
        EXPECT_LT(d, previous) << "frame " << i;
        previous = d;
    }
    // The kick runs out after 90 frames; two more leave room for rounding. The exact zero expected
    // next means the decay stops there and does not overshoot.
    for (int i = 80; i < 92; ++i) s.step(frame);
    EXPECT_EQ(CameraShocker::velocity(), (engine::vec2{0, 0})) << "gone after 1.5 s";
    EXPECT_NEAR(at().x, 5, 1e-6);
}

TEST_F(shaking, two_callers_in_one_frame_advance_it_once) {
    s.create("king").add_component<shaker_driver>();
    s.create("data").add_component<shaker_driver>();
    CameraShocker::velocity() = {1, 0};
    s.step(frame);
    // One decay step gives 1 - 2/60; if both callers counted it would be 1 - 4/60, and a second
    // flip of side would move the camera off x = 4.
    EXPECT_NEAR(CameraShocker::velocity().x, 1 - 2 * frame, 1e-5);
    EXPECT_NEAR(at().x, 4, 1e-4);
    s.step(frame);
    EXPECT_GT(at().x, 5) << "sides still alternate frame by frame";
}

TEST_F(shaking, a_negative_swing_is_cleared_and_a_positive_one_follows_the_sine) {
    s.create("king").add_component<shaker_driver>();
    // The two axes are treated separately: the negative x is cleared while the positive y keeps
    // swinging.
    CameraShocker::overTimeVelocity() = {-2, 0.5f};
    CameraShocker::mult() = 2;
    s.step(frame);
    EXPECT_EQ(CameraShocker::overTimeVelocity(), (engine::vec2{0, 0.5f}));
    double t = s.clock().now();
    // Origin y of 2 plus a swing of 0.5 * 2 = 1 at its widest. The clock is read after the step,
    // so the update has to use the time of the frame just stepped.
    double expected = 2 + 0.5 * 2 * std::sin(t * engine::pi * info::i().camerShockOverTimeFactor);
    EXPECT_NEAR(at().y, expected, 1e-4);
    EXPECT_NEAR(at().x, 5, 1e-6);
    EXPECT_EQ(CameraShocker::overTimeVelocity(), (engine::vec2{0, 0.5f})) << "a swing never decays";
}

TEST_F(shaking, the_kick_scales_with_mult_and_decays_at_damp) {
    s.create("king").add_component<shaker_driver>();
    CameraShocker::velocity() = {0, 2};
    CameraShocker::mult() = 0.5f;
    CameraShocker::damp() = 6;
    s.step(frame);
    // mult scales the offset only, 2 * 0.5 = 1 to the negative side; the stored kick below still
    // decays from 2, by 6/60 to 1.9.
    EXPECT_NEAR(at().y, 2 - 1, 1e-4);
    EXPECT_NEAR(CameraShocker::velocity().y, 2 - 6 * frame, 1e-5);
}

TEST_F(shaking, no_camera_no_movement) {
    // Empties the handle that init() filled, so the kick has no camera to move and the update must
    // cope with that.
    CameraShocker::camera().reset();
    CameraShocker::velocity() = {3, 0};
    s.create("king").add_component<shaker_driver>();
    s.step(frame);
    EXPECT_EQ(at(), (engine::vec3{5, 2, -10}));
}

TEST_F(shaking, the_orthographic_setter_holds_the_half_height) {
    auto& setter = cam_object.add_component<cam_orto_set>();
    setter.orto = 12;
    s.step(frame);
    EXPECT_FLOAT_EQ(cam->half_height, 12);
    // An outside change lasts only until the next step, because the setter writes its value again
    // every frame.
    cam->half_height = 3;
    s.step(frame);
    EXPECT_FLOAT_EQ(cam->half_height, 12);
}

TEST_F(shaking, camera_control_shakes_around_where_the_camera_started) {
    // No shaker_driver is added here: the control advances the shake by itself.
    auto& control = s.create("control").add_component<camera_control>();
    CameraShocker::velocity() = {1, 0};
    s.step(frame);
    EXPECT_EQ(control.current, (engine::vec2{5, 2}));
    // Despite its name, fullHeight() gives the camera's half_height of 15, not twice that.
    EXPECT_FLOAT_EQ(camera_control::fullHeight(), 15);
    EXPECT_NEAR(at().x, 4, 1e-4);
    s.step(frame);
    EXPECT_NEAR(at().x, 6 - 2 * frame, 1e-4);
    CameraShocker::overTimeVelocity() = {3, 3};
    CameraShocker::velocity() = {};
    s.step(frame);
    EXPECT_EQ(at(), (engine::vec3{5, 2, -10})) << "it ignores the slow swing";
}

TEST_F(shaking, camera_control_mini_centres_the_camera_then_follows_its_object) {
    engine::object& ground = s.create("ground", &cam_object);
    s.create("marker", &cam_object);  // the second child marks the ground
    (void)ground;
    // Index 1 is the marker, since the ground was created first; swapping the two create calls
    // would move the wrong child.
    cam_object.child(1)->set_local_position(engine::vec2{0, -20});
    engine::object& holder = s.create("holder");
    // Differs from the camera's start at (5, 2), so following the object can be told from staying
    // put.
    holder.set_local_position(engine::vec2{7, 1});
    auto& mini = holder.add_component<camera_control_mini>();
    s.step(frame);
    EXPECT_FLOAT_EQ(cam->half_height, 15);
    EXPECT_EQ(mini.camera.get(), cam);
    EXPECT_EQ(at(), (engine::vec3{7, 1, -10})) << "by the end of the frame it follows its object";
    CameraShocker::velocity() = {0, 1};
    s.step(frame);
    // The kick arrives on the second frame and so lands on the positive side, around the holder's
    // y of 1 rather than the camera's old 2.
    EXPECT_NEAR(at().y, 1 + 1, 1e-4);
}

}  // namespace
