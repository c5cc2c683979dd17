/*
 * Gathers frame costs in a fixed amount of memory and turns them into the JSON of a run's report.
 * A frame_timer passes each figure to a sample_spread, which files it in a bucket by its
 * logarithm; summary later walks those buckets for percentiles. Apart from that, scene_fingerprint
 * hashes the state of a scene, and write_report puts finished JSON in a file or on standard
 * output.
 */
#include "app/report.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

#include "engine/core/scene.hpp"

namespace app {

namespace {
// Buckets: everything below `lowest` ms in the first, then one per 1% up to `highest`
// (some 17 minutes), and everything above in the last.
constexpr double lowest = 1e-4, highest = 1e6, ratio = 1.01;
const double log_ratio = std::log(ratio);
// ln(1e10) / ln(1.01) is about 2314.08, so 2315 buckets cover the range and the two ends make
// 2317. log_ratio must stay defined above this line.
const std::size_t bucket_count =
    static_cast<std::size_t>(std::ceil(std::log(highest / lowest) / log_ratio)) + 2;

nlohmann::json spread(const sample_spread& s) {
    return {{"p50", s.percentile(0.5)}, {"p99", s.percentile(0.99)}, {"max", s.max()}};
}
}  // namespace

sample_spread::sample_spread() : counts_(bucket_count, 0), sums_(bucket_count, 0.0) {}

std::size_t sample_spread::bucket_of(double value) const {
    if (!(value >= lowest)) return 0;  // also NaN
    if (value >= highest) return bucket_count - 1;
    // The + 1 skips the bucket for tiny values: 1 ms gives 925.6, so bucket 926. The min below
    // keeps a rounding error near the top out of the last bucket.
    auto i = static_cast<std::size_t>(std::log(value / lowest) / log_ratio) + 1;
    return std::min(i, bucket_count - 2);
}

void sample_spread::add(double value) {
    // min_ and max_ start at 0, so the first sample must replace them whatever its value.
    if (count_ == 0 || value < min_) min_ = value;
    if (count_ == 0 || value > max_) max_ = value;
    ++count_;
    sum_ += value;
    std::size_t b = bucket_of(value);
    ++counts_[b];
    sums_[b] += value;
}

double sample_spread::percentile(double p) const {
    if (count_ == 0) return 0;
    // Expects p from 0 to 1. With 50 samples, 0.99 gives 49.5, cut to rank 49, the last, which
    // returns the exact maximum; the min keeps p = 1 in range.
    auto rank = std::min(count_ - 1, static_cast<std::uint64_t>(p * static_cast<double>(count_)));
    if (rank == 0) return min_;
    if (rank == count_ - 1) return max_;
    std::uint64_t below = 0;
    for (std::size_t b = 0; b < bucket_count; ++b) {
        below += counts_[b];
        // The running count first passes rank in a bucket that holds samples, so this never
        // divides by zero.
        if (below > rank) return std::clamp(sums_[b] / static_cast<double>(counts_[b]), min_, max_);
    }
    return max_;
}

std::size_t sample_spread::footprint() const {
    return sizeof *this + counts_.capacity() * sizeof(std::uint64_t) +
           sums_.capacity() * sizeof(double);
}

void frame_timer::add(double milliseconds, const parts& p) {
    add(milliseconds);
    logic_.add(p.logic_ms);
    physics_.add(p.physics_ms);
    // Frames that drew nothing are left out, so that they do not pull the drawing percentiles
    // down.
    if (p.draw_calls >= 0) {
        draw_build_.add(p.draw_build_ms);
        draw_calls_.add(p.draw_calls);
    }
}

nlohmann::json frame_timer::summary() const {
    nlohmann::json out = nlohmann::json::object();
    if (frames_.empty()) return out;
    out["frames"] = frames_.count();
    out["mean_ms"] = frames_.mean();
    out["p50_ms"] = frames_.percentile(0.50);
    out["p95_ms"] = frames_.percentile(0.95);
    out["p99_ms"] = frames_.percentile(0.99);
    out["max_ms"] = frames_.max();
    // Empty unless frames came with their parts. Logic and physics are added together, so one test
    // does for both.
    if (!logic_.empty()) {
        out["logic_ms"] = spread(logic_);
        out["physics_ms"] = spread(physics_);
    }
    if (!intervals_.empty()) out["interval_ms"] = spread(intervals_);
    if (!draw_build_.empty()) {
        out["draw_build_ms"] = spread(draw_build_);
        out["draw_calls"] = {{"p50", draw_calls_.percentile(0.5)}, {"max", draw_calls_.max()}};
    }
    return out;
}

std::size_t frame_timer::footprint() const {
    return frames_.footprint() + intervals_.footprint() + logic_.footprint() +
           physics_.footprint() + draw_build_.footprint() + draw_calls_.footprint();
}

namespace {
void mix(std::uint64_t& h, const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
        h ^= p[i];  // NOLINT(clang-analyzer-core.uninitialized.Assign): every byte is set
        h *= 1099511628211ull;  // FNV-1a
    }
}
// Parents go in before their children, in child order, so reordering siblings changes the result.
// Raw float bytes are hashed: even 0 and -0 differ.
void mix_tree(std::uint64_t& h, const engine::object& o) {
    mix(h, o.name().data(), o.name().size());
    bool active = o.active_in_hierarchy();
    mix(h, &active, sizeof active);
    auto p = o.local_position();
    float values[] = {p.x, p.y, o.local_rotation()};
    mix(h, values, sizeof values);
    for (int i = 0; i < o.child_count(); ++i) mix_tree(h, *o.child(i));
}
}  // namespace

std::uint64_t scene_fingerprint(const engine::scene& s) {
    std::uint64_t h = 14695981039346656037ull;
    for (auto& r : s.roots()) mix_tree(h, *r);
    return h;
}

bool write_report(const nlohmann::json& report, const std::string& target, std::string& error) {
    std::string text = report.dump(2) + "\n";
    if (target == "-") {
        // Streams need not set errno on failure, so it is cleared first, lest an older error be
        // given as the reason.
        errno = 0;
        if (!(std::cout << text << std::flush)) {
            error = std::string("cannot write the report to standard output: ") +
                    (errno ? std::strerror(errno) : "write failed");
            return false;
        }
        return true;
    }
    // A full disk shows only when the last of the text is written out, at the close.
    errno = 0;
    std::ofstream out(target, std::ios::binary);
    if (out) out << text;
    if (out.is_open()) out.close();
    if (out.fail()) {
        error = "cannot write the report to \"" + target +
                "\": " + (errno ? std::strerror(errno) : "write failed");
        return false;
    }
    return true;
}

}  // namespace app
