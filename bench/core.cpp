// The object model's costs: the per-frame call of many behaviours against a plain virtual
// call, copying and destroying a prefab-sized tree, and reading every record of the game's
// assets from their files.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/assets/assets.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"

using namespace engine;

namespace {

// The empty body leaves the cost of the engine's call as what is measured.
struct ticker : behaviour {
    void on_update() override {}
};

struct plain_base {
    virtual ~plain_base() = default;
    virtual void tick() = 0;
};
struct plain : plain_base {
    void tick() override {}
};

constexpr int count = 10000;

void per_frame_behaviours(benchmark::State& state) {
    scene s;
    for (int i = 0; i < count; ++i) s.create("o").add_component<ticker>();
    s.step(1.0 / 60);
    for ([[maybe_unused]] auto _ : state) s.step(1.0 / 60);
    state.counters["ns_per_behaviour"] = benchmark::Counter(
        static_cast<double>(count),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(per_frame_behaviours)->Unit(benchmark::kMicrosecond);

void plain_virtual_calls(benchmark::State& state) {
    std::vector<std::unique_ptr<plain_base>> items;
    items.reserve(count);
    for (int i = 0; i < count; ++i) items.push_back(std::make_unique<plain>());
    for ([[maybe_unused]] auto _ : state) {
        for (auto& p : items) {
            plain_base* target = p.get();
            benchmark::DoNotOptimize(target);
            target->tick();
        }
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_call"] = benchmark::Counter(
        static_cast<double>(count),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(plain_virtual_calls)->Unit(benchmark::kMicrosecond);

struct part : behaviour {
    float speed = 1;
    handle<object> target;
};

void instantiate_and_destroy_prefab(benchmark::State& state) {
    component_registry::get()
        .add<part>("bench_part")
        .field("speed", &part::speed)
        .field("target", &part::target);
    prefab p("bench/twenty");
    scene& lib = prefab::library();
    object* last = &p.root();
    p.root().add_component<part>();
    for (int i = 1; i < 20; ++i) {
        object& o = lib.create("part" + std::to_string(i), i % 4 == 0 ? &p.root() : last);
        o.add_component<part>().target = last;
        last = &o;
    }
    scene s;
    for ([[maybe_unused]] auto _ : state) {
        object& copy = instantiate(p);
        s.destroy_now(copy);
        s.step(0);  // frees the memory at the frame's end, as in play
    }
}
BENCHMARK(instantiate_and_destroy_prefab)->Unit(benchmark::kMicrosecond);

// Every record under the asset root read and parsed anew (the files stay in the system's
// cache): what the reader costs, the main thread's and the threads' alike.
void read_every_record(benchmark::State& state) {
    std::vector<std::string> paths;
    for (const char* folder : {"", "units", "weabons", "effects", "prefabs", "prefabs/ui", "scenes",
                               "lvls", "items", "clips", "sounds", "spells"})
        for (std::string& p : assets::list(folder)) paths.push_back(std::move(p));
    for ([[maybe_unused]] auto _ : state) {
        assets::clear_cache();
        for (const std::string& p : paths) benchmark::DoNotOptimize(assets::record(p));
    }
    state.counters["records"] = static_cast<double>(paths.size());
}
BENCHMARK(read_every_record)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
