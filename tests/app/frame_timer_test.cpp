// The report's frame timing: the same figures however long the run, in the same room.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "app/report.hpp"

#if defined(__SANITIZE_ADDRESS__)
// From the address sanitizer's runtime (gcc ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

// The bytes the program holds from the heap just now.
std::size_t heap_in_use() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    // Large blocks are mapped on their own and counted in hblkhd, not in uordblks, so both are
    // added: a big buffer would otherwise be missed.
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
#endif
}

// What the figures are over the samples themselves, sorted.
double exact_percentile(std::vector<double> v, double p) {
    // The vector is taken by value, so the sort leaves the caller's order alone. The index is p
    // times the count, cut to a whole number and held to the last element: 1000 samples at 0.5
    // give index 500. The samples must not be empty, as there is then nothing to index.
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

TEST(frame_timer, an_hour_of_frames_takes_no_more_room_than_the_first) {
    app::frame_timer timer;
    app::frame_timer::parts parts{1.5, 0.7, 2.0, 12};
    timer.add_interval(16.7);
    timer.add(4.0, parts);
    // Both starting figures are taken after one interval and one frame, so what a first add sets
    // up is already in them.
    const std::size_t first = timer.footprint();
    const std::size_t heap_before = heap_in_use();
    for (int frame = 0; frame < 60 * 3600; ++frame) {
        timer.add_interval(16.0 + frame % 7 * 0.1);
        parts.draw_calls = 10 + frame % 5;
        timer.add(3.0 + frame % 11 * 0.2, parts);
    }
    EXPECT_EQ(timer.footprint(), first);
    // This checks footprint() from the outside. One double kept per frame would come to 216000 * 8
    // bytes, about 1.7 MB, far over the 16 KiB of slack.
    EXPECT_LT(heap_in_use(), heap_before + std::size_t{16} * 1024) << "the frames went somewhere";
    EXPECT_LT(first, 512u * 1024) << "a fixed room, but a small one";
    // The one more is the frame added before the loop.
    EXPECT_EQ(timer.summary()["frames"], 60 * 3600 + 1);
}

TEST(frame_timer, percentiles_hold_to_a_percent_of_the_samples_own) {
    std::mt19937 random(7);
    struct spread_case {
        const char* name;
        std::vector<double> samples;
    };
    std::lognormal_distribution<double> frame_ms(1.0, 0.6);
    std::uniform_real_distribution<double> interval_ms(15.0, 18.0);
    // The third case ends with 20005 samples. At 0.999 the index is 19984, well short of the 250
    // in last place, so only max() shows the spike.
    spread_case cases[] = {
        {"long-tailed", {}}, {"narrow", {}}, {"with zeros and a spike", {0, 0, 0, 0, 250.0}}};
    for (int i = 0; i < 20000; ++i) {
        cases[0].samples.push_back(frame_ms(random));
        cases[1].samples.push_back(interval_ms(random));
        cases[2].samples.push_back(frame_ms(random) * 1e-3);
    }
    for (const auto& c : cases) {
        app::sample_spread s;
        double sum = 0;
        for (double v : c.samples) s.add(v), sum += v;
        EXPECT_EQ(s.count(), c.samples.size()) << c.name;
        EXPECT_NEAR(s.mean(), sum / static_cast<double>(c.samples.size()), 1e-9) << c.name;
        EXPECT_EQ(s.max(), *std::max_element(c.samples.begin(), c.samples.end())) << c.name;
        for (double p : {0.0, 0.5, 0.95, 0.99, 0.999}) {
            double want = exact_percentile(c.samples, p);
            // The tolerance scales with the wanted value. For the zeros at p 0 only 1e-12 is left,
            // so a zero has to come back as zero and not as some smallest step.
            EXPECT_NEAR(s.percentile(p), want, want * 0.01 + 1e-12) << c.name << " p" << p;
        }
    }
}

TEST(frame_timer, whole_numbers_such_as_draw_calls_come_back_exact) {
    app::frame_timer timer;
    std::vector<double> calls;
    for (int frame = 0; frame < 1000; ++frame) {
        // Sorted, the 1000 values are 300 each of 6, 7 and 8 and then 100 of 97, so index 500
        // falls on a 7.
        int n = frame % 10 == 0 ? 97 : 6 + frame % 3;  // 6, 7 or 8, and 97 now and then
        calls.push_back(n);
        timer.add(2.0, {0.5, 0.5, 1.0, n});
    }
    auto summary = timer.summary();
    EXPECT_EQ(summary["draw_calls"]["p50"].get<double>(), exact_percentile(calls, 0.5));
    EXPECT_EQ(summary["draw_calls"]["max"].get<double>(), 97);
    EXPECT_EQ(summary["p50_ms"].get<double>(), 2.0);
    EXPECT_FALSE(summary.contains("interval_ms")) << "no interval was given";
}

}  // namespace
