// The frame-rate monitor: switches follow the average rate of the measuring window.
#include <gtest/gtest.h>

#include "contracts/perom.hpp"
#include "engine/core/scene.hpp"

using namespace game;

namespace {

// Feeds frame times to the frame-rate monitor and checks the static quality switches and lasting
// factor it derives from them. Most tests call measure() directly through feed(); the last lets
// the scene's own steps drive the monitor. The switches are shared by all monitors, so SetUp puts
// them back to full quality before each test.
class frame_rate : public ::testing::Test {
protected:
    void SetUp() override {
        perom::enable_fading() = true;
        perom::die_lasting_factor() = 1;
        perom::CrossFading_animations() = true;
        perom::enable_changeColorOverTime() = true;
    }
    // Frames at a steady rate for `seconds` of game time.
    void feed(perom& p, double fps, double seconds) {
        // The frame count is truncated: 35 a second for 0.75 s gives 26 frames, not 26.25.
        for (int i = 0; i < static_cast<int>(seconds * fps); ++i) p.measure(1 / fps);
    }
    engine::scene s;
    perom& monitor = s.create("perom").add_component<perom>();
};

TEST_F(frame_rate, the_switches_follow_a_steady_rate) {
    // The factor is the rate over 60 and is not capped, so 120 gives 2. Fading is on at 41 but off
    // at 40, colour on at 35 but off at 30, cross-fading on at 20 but off at 10.
    struct {
        double fps;
        bool fading, cross, colour;
        float factor;
    } cases[] = {
        {60, true, true, true, 1.0f},        {35, false, true, true, 35 / 60.0f},
        {20, false, true, false, 1 / 3.0f},  {120, true, true, true, 2.0f},
        {10, false, false, false, 1 / 6.0f}, {40, false, true, true, 40 / 60.0f},
        {41, true, true, true, 41 / 60.0f},  {30, false, true, false, 0.5f},
    };
    for (auto& c : cases) {
        // A new monitor per case starts with empty counts, but the static switches carry over, so
        // each case must set them both ways.
        perom p;
        feed(p, c.fps, 0.75);
        EXPECT_EQ(perom::enable_fading(), c.fading) << c.fps;
        EXPECT_EQ(perom::CrossFading_animations(), c.cross) << c.fps;
        EXPECT_EQ(perom::enable_changeColorOverTime(), c.colour) << c.fps;
        EXPECT_NEAR(perom::die_lasting_factor(), c.factor, 1e-4) << c.fps;
    }
}

TEST_F(frame_rate, nothing_changes_during_the_first_half_second) {
    feed(monitor, 20, 0.45);
    EXPECT_TRUE(perom::enable_fading());
    EXPECT_FLOAT_EQ(perom::die_lasting_factor(), 1);
}

TEST_F(frame_rate, each_window_starts_its_counts_afresh) {
    feed(monitor, 20, 1.0);
    EXPECT_NEAR(perom::die_lasting_factor(), 1 / 3.0f, 1e-4);
    feed(monitor, 60, 0.7);
    // Averaged over both stretches the rate would be about 36 a second and the factor about 0.6.
    EXPECT_NEAR(perom::die_lasting_factor(), 1.0f, 1e-4) << "the slow second is forgotten";
    EXPECT_TRUE(perom::enable_fading());
}

TEST_F(frame_rate, paused_frames_are_not_measured) {
    feed(monitor, 60, 0.3);
    int frames = monitor.totalUpdated;
    float elapsed = monitor.tm;
    monitor.measure(0);
    // A tiny but non-zero frame time counts as paused too.
    monitor.measure(1e-7);
    EXPECT_EQ(monitor.totalUpdated, frames);
    EXPECT_FLOAT_EQ(monitor.tm, elapsed);
    feed(monitor, 60, 0.5);
    EXPECT_NEAR(perom::die_lasting_factor(), 1.0f, 1e-4);
}

TEST_F(frame_rate, the_monitor_measures_the_scene_frames_and_registers_itself) {
    EXPECT_EQ(perom::local().get(), &monitor);
    for (int i = 0; i < 45; ++i) s.step(1 / 30.0);
    EXPECT_NEAR(perom::die_lasting_factor(), 0.5f, 1e-3);
    EXPECT_FALSE(perom::enable_changeColorOverTime());
    // The scene still steps, but with game time standing still.
    s.clock().set_scale(0);
    for (int i = 0; i < 10; ++i) s.step(1 / 60.0);
    EXPECT_NEAR(perom::die_lasting_factor(), 0.5f, 1e-3) << "a paused game keeps the last values";
}

}  // namespace
