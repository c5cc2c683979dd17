#include "app/report.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

#include "engine/core/scene.hpp"

namespace app {

namespace {
// The value below which the fraction p of the sorted samples lie.
double percentile(const std::vector<double>& sorted, double p) {
    return sorted[std::min(sorted.size() - 1,
                           static_cast<std::size_t>(p * static_cast<double>(sorted.size())))];
}
std::vector<double> sorted_copy(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v;
}
nlohmann::json spread(const std::vector<double>& samples) {
    auto sorted = sorted_copy(samples);
    return {{"p50", percentile(sorted, 0.5)},
            {"p99", percentile(sorted, 0.99)},
            {"max", sorted.back()}};
}
}  // namespace

void frame_timer::add(double milliseconds, const parts& p) {
    add(milliseconds);
    logic_.push_back(p.logic_ms);
    physics_.push_back(p.physics_ms);
    if (p.draw_calls >= 0) {
        draw_build_.push_back(p.draw_build_ms);
        draw_calls_.push_back(p.draw_calls);
    }
}

nlohmann::json frame_timer::summary() const {
    nlohmann::json out = nlohmann::json::object();
    if (samples_.empty()) return out;
    std::vector<double> sorted = sorted_copy(samples_);
    double sum = 0;
    for (double v : sorted) sum += v;
    out["frames"] = sorted.size();
    out["mean_ms"] = sum / static_cast<double>(sorted.size());
    out["p50_ms"] = percentile(sorted, 0.50);
    out["p95_ms"] = percentile(sorted, 0.95);
    out["p99_ms"] = percentile(sorted, 0.99);
    out["max_ms"] = sorted.back();
    if (!logic_.empty()) {
        out["logic_ms"] = spread(logic_);
        out["physics_ms"] = spread(physics_);
    }
    if (!intervals_.empty()) out["interval_ms"] = spread(intervals_);
    if (!draw_build_.empty()) {
        out["draw_build_ms"] = spread(draw_build_);
        auto calls = sorted_copy(draw_calls_);
        out["draw_calls"] = {{"p50", percentile(calls, 0.5)}, {"max", calls.back()}};
    }
    return out;
}

namespace {
void mix(std::uint64_t& h, const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;  // FNV-1a
    }
}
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
        error = "cannot write the report to \"" + target + "\": " +
                (errno ? std::strerror(errno) : "write failed");
        return false;
    }
    return true;
}

}  // namespace app
