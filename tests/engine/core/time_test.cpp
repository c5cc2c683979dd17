// The fixed-step clock and routines.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/scene.hpp"
#include "engine/time/random.hpp"
#include "engine/time/routine.hpp"

using namespace engine;

namespace {

TEST(clock, owes_fixed_steps_for_a_sequence_of_frame_times) {
    struct row {
        double scale;
        std::vector<double> frames;
        std::vector<int> steps;
    };
    const row rows[] = {
        {1, {1.0 / 60, 1.0 / 60, 1.0 / 60, 1.0 / 60, 1.0 / 60, 1.0 / 60}, {0, 1, 1, 1, 1, 1}},
        {1, {0.02, 0.02, 0.02}, {1, 1, 1}},
        {1, {0.05, 0.01, 0.0}, {2, 1, 0}},
        {1, {1.0}, {game_clock::max_fixed_steps}},  // a hitch is cut short
        {0.5, {0.02, 0.02, 0.02, 0.02}, {0, 1, 0, 1}},
        {0, {0.02, 0.5, 1.0}, {0, 0, 0}},
    };
    for (const auto& r : rows) {
        // A new clock for each row, since a remainder from the row before would shift the counts.
        game_clock c;
        c.set_scale(r.scale);
        std::vector<int> got;
        for (double f : r.frames) got.push_back(c.begin_frame(f));
        EXPECT_EQ(got, r.steps) << "scale " << r.scale;
    }
}

TEST(clock, scene_reports_fixed_time_inside_fixed_steps) {
    struct probe : behaviour {
        std::vector<double> fixed_deltas, frame_deltas;
        // The same call gives the step length here and the frame length in on_update, so code in
        // either place can use it without knowing where it runs.
        void on_fixed_update() override { fixed_deltas.push_back(time::delta()); }
        void on_update() override { frame_deltas.push_back(time::delta()); }
    };
    scene s;
    auto& p = s.create("p").add_component<probe>();
    for (int i = 0; i < 6; ++i) s.step(1.0 / 60);
    ASSERT_EQ(p.fixed_deltas.size(), 5u);  // 0.1 s is exactly five steps
    for (double d : p.fixed_deltas) EXPECT_DOUBLE_EQ(d, 0.02);
    ASSERT_EQ(p.frame_deltas.size(), 6u);
    EXPECT_NEAR(p.frame_deltas.back(), 1.0 / 60, 1e-12);
    EXPECT_NEAR(s.clock().now(), 0.1, 1e-9);
}

struct runner : behaviour {
    std::vector<std::string> log;
    routine frames() {
        log.push_back("f0");
        co_await next_frame();
        log.push_back("f1");
        co_await next_frame();
        log.push_back("f2");
    }
    routine fixed() {
        for (int i = 0; i < 3; ++i) {
            // Waits before it logs, so starting the routine writes nothing and three fixed steps
            // are needed to finish it.
            co_await next_fixed_step();
            log.push_back("x" + std::to_string(i));
        }
    }
    routine timed(double t) {
        co_await seconds(t);
        log.push_back("t");
    }
    // Never finishes by itself: it ends only when it is stopped or its owner goes away.
    routine forever() {
        for (;;) {
            log.push_back("tick");
            co_await next_frame();
        }
    }
};

TEST(routines, wait_a_frame_a_fixed_step_and_seconds) {
    scene s;
    auto& r = s.create("r").add_component<runner>();
    r.start_routine(r.frames());
    EXPECT_EQ(r.log, (std::vector<std::string>{"f0"})) << "runs at once up to its first wait";
    s.step(0.02);
    s.step(0.02);
    EXPECT_EQ(r.log, (std::vector<std::string>{"f0", "f1", "f2"}));

    r.log.clear();
    auto h = r.start_routine(r.fixed());
    // 0.05 s owes two steps and leaves 0.01 s over. The next frame of 0.02 s brings that to 0.03
    // s, which gives the third step and ends the routine.
    s.step(0.05);  // two fixed steps
    EXPECT_EQ(r.log, (std::vector<std::string>{"x0", "x1"}));
    EXPECT_TRUE(h.running());
    s.step(0.02);
    EXPECT_FALSE(h.running());

    r.log.clear();
    r.start_routine(r.timed(0.1));
    for (int i = 0; i < 4; ++i) s.step(0.02);
    EXPECT_TRUE(r.log.empty());
    s.step(0.02);
    EXPECT_EQ(r.log, (std::vector<std::string>{"t"}));
}

TEST(routines, seconds_follow_scaled_time_and_stand_still_at_scale_zero) {
    scene s;
    auto& r = s.create("r").add_component<runner>();
    auto fixed = r.start_routine(r.fixed());
    r.start_routine(r.timed(0.1));
    s.clock().set_scale(0);
    for (int i = 0; i < 50; ++i) s.step(0.02);
    EXPECT_TRUE(r.log.empty());
    EXPECT_TRUE(fixed.running());
    s.clock().set_scale(2);
    // At double speed each frame is worth 0.04 s, so two frames give four fixed steps, more than
    // the three needed. The timed wait of 0.1 s is still open at 0.08 s and ends with the third
    // frame, at 0.12 s.
    for (int i = 0; i < 2; ++i) s.step(0.02);  // 0.08 s of game time
    EXPECT_EQ(r.log, (std::vector<std::string>{"x0", "x1", "x2"}));
    s.step(0.02);
    EXPECT_EQ(r.log.back(), "t");
}

TEST(routines, stop_by_handle_all_at_once_and_with_their_owner) {
    scene s;
    object& o = s.create("r");
    auto& r = o.add_component<runner>();
    auto a = r.start_routine(r.forever());
    s.step(0.02);
    a.stop();
    EXPECT_FALSE(a.running());
    s.step(0.02);
    // One tick came from starting and one from the first step; the step after the stop added none.
    EXPECT_EQ(r.log.size(), 2u);

    auto b = r.start_routine(r.forever());
    auto c = r.start_routine(r.timed(1));
    r.stop_all_routines();
    EXPECT_FALSE(b.running());
    EXPECT_FALSE(c.running());

    auto d = r.start_routine(r.forever());
    o.set_active(false);
    EXPECT_FALSE(d.running()) << "deactivating the owner ends its routines";
    o.set_active(true);
    auto e = r.start_routine(r.forever());
    s.destroy(o);
    s.step(0.02);
    EXPECT_FALSE(e.running());
    // Ended routines must also leave the scene's list, not just report that they are not running.
    EXPECT_EQ(s.routines().count(), 0u);
}

TEST(routines, a_routine_may_destroy_its_own_owner) {
    struct self_destruct : behaviour {
        routine run() {
            co_await next_frame();
            // The routine is still running while its owner is destroyed under it. It must get as
            // far as its next wait and then never be resumed, which the extra steps below give it
            // the chance to do wrongly.
            owner().owner_scene().destroy_now(owner());
            co_await next_frame();
            ADD_FAILURE() << "resumed after its owner was destroyed";
        }
    };
    scene s;
    object& o = s.create("o");
    auto& c = o.add_component<self_destruct>();
    auto h = c.start_routine(c.run());
    s.step(0.02);
    s.step(0.02);
    s.step(0.02);
    EXPECT_FALSE(h.running());
}

TEST(random, the_same_seed_gives_the_same_stream) {
    random::seed(42);
    std::vector<float> a;
    for (int i = 0; i < 5; ++i) a.push_back(random::range(0.0f, 10.0f));
    random::seed(42);
    // Compared exactly, because the same seed must repeat the stream bit for bit.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(random::range(0.0f, 10.0f), a[static_cast<size_t>(i)]);
    for (int i = 0; i < 1000; ++i) {
        // The upper bound is left out, so 3 to 6 can come up. When both bounds are equal, the
        // lower one is returned.
        int v = random::range(3, 7);
        EXPECT_GE(v, 3);
        EXPECT_LT(v, 7);
    }
    EXPECT_EQ(random::range(5, 5), 5);
}

}  // namespace
