#pragma once
// The JSON summary of a run.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {
class scene;
}

namespace app {

// Many samples kept in a fixed room, however long the run: their count, sum, smallest and
// largest exactly, and percentiles from buckets spaced 1% apart (a bucket gives the mean of
// the samples in it, so whole numbers below a hundred come back exact).
class sample_spread {
public:
    sample_spread();
    void add(double value);
    std::uint64_t count() const { return count_; }
    bool empty() const { return count_ == 0; }
    double mean() const { return count_ ? sum_ / static_cast<double>(count_) : 0.0; }
    double max() const { return max_; }
    // The value below which the fraction p of the samples lie (the sample at rank p * count
    // in sorted order), to within 1%.
    double percentile(double p) const;
    // The bytes it holds, the same from the first sample to the last.
    std::size_t footprint() const;

private:
    std::size_t bucket_of(double value) const;
    std::uint64_t count_ = 0;
    double sum_ = 0, min_ = 0, max_ = 0;
    std::vector<std::uint64_t> counts_;
    std::vector<double> sums_;
};

// Wall-clock cost of each frame, for the timing block of the report: the whole frame, and
// its budget of logic, physics and building the drawing, with the draw calls it made. An
// hour in a window is some 216,000 frames: they are summed up as they come, not kept.
class frame_timer {
public:
    struct parts {
        double logic_ms = 0, physics_ms = 0, draw_build_ms = 0;
        int draw_calls = -1;  // -1: nothing was drawn this frame
    };
    void add(double milliseconds) { frames_.add(milliseconds); }
    void add(double milliseconds, const parts& p);
    // In a window: the time from the start of the previous frame to the start of this one,
    // what the player sees as the frame rate (a frame's cost plus its wait for the next).
    void add_interval(double milliseconds) { intervals_.add(milliseconds); }
    nlohmann::json summary() const;
    std::size_t footprint() const;

private:
    sample_spread frames_, intervals_;
    sample_spread logic_, physics_, draw_build_, draw_calls_;
};

// A fingerprint of the scene's state (every object's name and placement), so that two runs
// can be compared by their reports.
std::uint64_t scene_fingerprint(const engine::scene& s);

// Writes to a file or, for "-", to standard output; false (with a message) on failure.
bool write_report(const nlohmann::json& report, const std::string& target, std::string& error);

}  // namespace app
