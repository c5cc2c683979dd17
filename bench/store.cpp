// Cost of one prefs operation on a real file store, as the game pays it during play.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/store/prefs.hpp"

namespace {

namespace fs = std::filesystem;

class bench_store {
public:
    bench_store() {
        std::random_device seed;
        dir_ = fs::temp_directory_path() /
               ("arrowkeep-bench-store-" + std::to_string(getpid()) + "-" + std::to_string(seed()));
        store_.open(dir_ / "prefs.sqlite");
    }
    ~bench_store() {
        store_.close();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    bench_store(const bench_store&) = delete;
    bench_store& operator=(const bench_store&) = delete;
    engine::prefs& store() { return store_; }
    fs::path file() const { return dir_ / "prefs.sqlite"; }

private:
    fs::path dir_;
    engine::prefs store_;
};

// The game's keys: a few dozen names such as gold, level stars and unlocked items.
const std::string keys[] = {"gold", "lvl3stars", "item_bow_2", "sound", "kills", "stage"};
constexpr int key_count = static_cast<int>(std::size(keys));

void set(benchmark::State& state) {
    bench_store fixture;
    if (!fixture.store().persistent()) state.SkipWithError("no file store");
    std::int32_t value = 0;
    int k = 0;
    for ([[maybe_unused]] auto _ : state) {
        fixture.store().set(keys[k], ++value);
        k = k + 1 == key_count ? 0 : k + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(set);

// What a frame pays for one set at worst: 20,000 sets timed one by one, as quantiles. The
// journal passes its checkpoint size many times over, so a checkpoint that ran inside a set
// would show as the maximum.
void set_latency(benchmark::State& state) {
    bench_store fixture;
    if (!fixture.store().persistent()) state.SkipWithError("no file store");
    constexpr int sets = 20000;
    std::vector<double> us;
    us.reserve(sets);
    for ([[maybe_unused]] auto _ : state) {
        us.clear();
        for (int i = 0; i < sets; ++i) {
            const auto start = std::chrono::steady_clock::now();
            fixture.store().set(keys[i % key_count], i);
            us.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                    .count());
        }
    }
    std::sort(us.begin(), us.end());
    auto at = [&](double q) { return us[static_cast<std::size_t>(q * (us.size() - 1))]; };
    state.counters["p50_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["p99.9_us"] = at(0.999);
    state.counters["max_us"] = us.back();
}
BENCHMARK(set_latency)->Iterations(1)->Unit(benchmark::kMillisecond);

// What a frame pays for a save while another program holds the store's lock: a save and a
// three-key transaction (a won level) every frame for three seconds of locked file, then how
// long the store takes to land them all once the lock is gone.
void set_while_locked(benchmark::State& state) {
    bench_store fixture;
    if (!fixture.store().persistent()) state.SkipWithError("no file store");
    std::vector<double> us;
    double landed_ms = 0;
    bool all_landed = false;
    for ([[maybe_unused]] auto _ : state) {
        sqlite3* other = nullptr;
        sqlite3_open(fixture.file().c_str(), &other);
        if (sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
            state.SkipWithError("no lock");
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        for (int i = 0; std::chrono::steady_clock::now() < until; ++i) {
            const auto start = std::chrono::steady_clock::now();
            fixture.store().set("gold", i);
            {
                engine::prefs::transaction level_end(fixture.store());
                fixture.store().set("lvl3stars", i % 4);
                fixture.store().set("fakufeo", i);
                fixture.store().set("gold", i + 1);
            }
            us.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                    .count());
            std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
        }
        const auto released = std::chrono::steady_clock::now();
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        all_landed = fixture.store().flush(std::chrono::seconds(10));
        landed_ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - released)
                .count();
    }
    std::sort(us.begin(), us.end());
    state.counters["frames"] = static_cast<double>(us.size());
    state.counters["p99_us"] = us[static_cast<std::size_t>(0.99 * (us.size() - 1))];
    state.counters["max_us"] = us.back();
    state.counters["landed_ms"] = landed_ms;
    state.counters["all_landed"] = all_landed ? 1 : 0;
}
BENCHMARK(set_while_locked)->Iterations(1)->Unit(benchmark::kMillisecond);

void get(benchmark::State& state) {
    bench_store fixture;
    if (!fixture.store().persistent()) state.SkipWithError("no file store");
    for (int k = 0; k < key_count; ++k) fixture.store().set(keys[k], k * 100);
    int k = 0;
    for ([[maybe_unused]] auto _ : state) {
        benchmark::DoNotOptimize(fixture.store().get(keys[k]));
        k = k + 1 == key_count ? 0 : k + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(get);

}  // namespace

BENCHMARK_MAIN();
