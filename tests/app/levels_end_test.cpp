// Every campaign level ends: whatever the built-in player's skill and the seed, a run reaches
// a result long before the program's safety stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "support/run_program.hpp"

namespace fs = std::filesystem;

namespace {

// The program stops a level run with no result at 900 s; a level that ends at all ends well
// before that.
constexpr double well_before_the_stop = 300;

TEST(levels, every_level_ends_with_a_result_at_every_skill_and_seed) {
    std::vector<int> levels;
    for (auto& e : fs::directory_iterator(fs::path(ARROWKEEP_SOURCE_DIR) / "assets" / "lvls"))
        if (e.path().extension() == ".json") levels.push_back(std::stoi(e.path().stem().string()));
    std::sort(levels.begin(), levels.end());
    ASSERT_FALSE(levels.empty());

    // Every skill on every level; the seeds rotate through 1 to 20 along the campaign, so the
    // whole range is played without multiplying the runs by sixty levels (tools/soak plays
    // every seed on every level).
    std::vector<std::string> runs;
    for (int level : levels)
        for (const char* skill : {"0.5", "0.8", "0.9", "1"})
            for (int seed : {(2 * level - 2) % 20 + 1, (2 * level - 1) % 20 + 1})
                runs.push_back("--headless --level " + std::to_string(level) + " --autoplay=" +
                               skill + " --seed " + std::to_string(seed) + " --report -");

    std::atomic<std::size_t> next{0};
    std::mutex failures_mutex;
    std::vector<std::string> failures;
    auto play = [&] {
        for (std::size_t i; (i = next++) < runs.size();) {
            auto r = test_support::run_program(runs[i], "", test_support::output::standard_only,
                                               ARROWKEEP_RELEASE_BINARY);
            std::string why;
            if (r.status != 0) {
                why = "exit status " + std::to_string(r.status);
            } else {
                auto report = nlohmann::json::parse(r.out, nullptr, false);
                if (report.is_discarded() || !report.contains("result"))
                    why = "no result";
                else if (report["seconds"].get<double>() >= well_before_the_stop)
                    why = "a result only at " + report["seconds"].dump() + " s";
            }
            if (!why.empty()) {
                std::lock_guard lock(failures_mutex);
                failures.push_back(runs[i] + ": " + why);
            }
        }
    };
    // Five games at once at most: the machine is shared with other builds and runs.
    std::vector<std::thread> workers(std::clamp(std::thread::hardware_concurrency(), 2u, 5u));
    for (auto& w : workers) w = std::thread(play);
    for (auto& w : workers) w.join();
    std::sort(failures.begin(), failures.end());
    for (const auto& f : failures) ADD_FAILURE() << f;
}

}  // namespace
