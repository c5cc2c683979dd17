// The busiest spell scene: a black hole dragging a dozen stickmen in (and their ragdolls
// once they fall) while chained lightning jumps along the line. One iteration plays the
// two busiest seconds of the spells preview, from its state at 2.4 s; the counter is the
// cost of one frame of game logic and physics, and with drawing into an off-screen frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "contracts/game_state.hpp"
#include "engine/assets/assets.hpp"
#include "engine/core/scene.hpp"
#include "engine/log/log.hpp"
#include "engine/media/register.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/display.hpp"
#include "engine/time/random.hpp"
#include "game/king.hpp"
#include "program/program.hpp"

namespace {

constexpr double frame = 1.0 / 60;
constexpr int busy_frames = 120;

struct preview {
    game::state game_state;  // a game of its own, made before the scene and gone after it
    engine::scene world;
    engine::physics_world physics{world};
    std::unique_ptr<engine::display> screen;

    explicit preview(bool drawn) {
        game::renew_own_game();
        engine::random::seed(1);
        if (drawn) {
            screen = engine::display::open_offscreen(1280, 720);
            screen->set_auto_draw(false);
            world.add_system(*screen);
        }
        engine::assets::load_scene("scenes/spells_preview", world);
        while (world.clock().now() < 2.4) world.step(frame);
    }
    void play() {
        for (int i = 0; i < busy_frames; ++i) {
            world.step(frame);
            if (screen) screen->render(world);
        }
    }
};

void busiest_spell_scene(benchmark::State& state, bool drawn) {
    static bool registered = [] {
        engine::register_media_components();
        game::register_components();
        return true;
    }();
    (void)registered;
    for ([[maybe_unused]] auto _ : state) {
        state.PauseTiming();
        auto p = std::make_unique<preview>(drawn);
        state.ResumeTiming();
        p->play();
        state.PauseTiming();
        p.reset();
        state.ResumeTiming();
    }
    state.counters["ms_per_frame"] = benchmark::Counter(
        static_cast<double>(busy_frames) / 1000.0,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void logic_and_physics(benchmark::State& state) { busiest_spell_scene(state, false); }
void with_drawing(benchmark::State& state) { busiest_spell_scene(state, true); }

}  // namespace

BENCHMARK(logic_and_physics)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(with_drawing)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
