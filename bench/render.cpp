// Cost of drawing one busy frame off-screen at 1280 x 720: 3,000 sprites of mixed shapes in
// six sorting layers, 1,000 particles and 20 lines. Reports the time to collect, sort and
// build the geometry apart from the time software drawing takes to fill it, and the
// draw calls the frame needed (the aim: one per sorting layer and texture).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "engine/core/scene.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/display.hpp"
#include "engine/render/line.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/sorting_layers.hpp"
#include "engine/render/sprite.hpp"
#include "engine/time/random.hpp"

namespace {

using engine::vec2;

struct busy_frame {
    busy_frame() {
        engine::random::seed(42);
        display = engine::display::open_offscreen(1280, 720);
        auto& cam = s.create("camera").add_component<engine::camera>();
        cam.half_height = 10;
        const auto& layers = engine::sorting_layers::names();
        const engine::sprite_shape shapes[] = {
            engine::sprite_shape::rectangle, engine::sprite_shape::circle,
            engine::sprite_shape::rounded_rectangle, engine::sprite_shape::capsule};
        for (int i = 0; i < 3000; ++i) {
            auto& o = s.create("sprite");
            o.set_position(
                vec2{engine::random::range(-17.0f, 17.0f), engine::random::range(-9.5f, 9.5f)});
            o.set_local_rotation(engine::random::range(0.0f, 360.0f));
            auto& sp = o.add_component<engine::sprite>();
            sp.shape = shapes[i % 4];
            sp.size = {engine::random::range(0.2f, 0.8f), engine::random::range(0.2f, 0.8f)};
            sp.corner_radius = 0.08f;
            sp.color = {engine::random::value(), engine::random::value(), engine::random::value(),
                        0.9f};
            sp.sorting_layer = layers[static_cast<std::size_t>(i) % layers.size()];
            sp.order = engine::random::range(0, 10);
        }
        for (int i = 0; i < 10; ++i) {
            auto& o = s.create("sparks");
            o.set_position(vec2{-15.0f + 3.3f * static_cast<float>(i), 0});
            auto& ps = o.add_component<engine::particle_system>();
            ps.sorting_layer = "effects";
            ps.rate_over_time = 0;
            ps.max_particles = 100;
            ps.start_lifetime = {100, 100};
            ps.start_size = {0.1f, 0.25f};
            ps.emit_radius = 3;
            ps.emit(100);
        }
        for (int i = 0; i < 20; ++i) {
            auto& l = s.create("line").add_component<engine::line>();
            l.sorting_layer = "front";
            l.world_space = true;
            l.width = 0.08f;
            for (int k = 0; k < 16; ++k)
                l.points.push_back(
                    {-16.0f + 2.1f * static_cast<float>(k),
                     -9.0f + 0.9f * static_cast<float>(i) + 0.4f * static_cast<float>(k % 2)});
        }
    }
    std::unique_ptr<engine::display> display;
    engine::scene s;
};

void busy_frame_offscreen(benchmark::State& state) {
    busy_frame f;
    if (!f.display) {
        state.SkipWithError("no off-screen display");
        return;
    }
    f.s.step(1.0 / 60);  // wakes everything; the frame below is the same frame redrawn
    double build = 0, submit = 0;
    for ([[maybe_unused]] auto _ : state) {
        f.display->render(f.s);
        build += f.display->stats().build_seconds;
        submit += f.display->stats().submit_seconds;
    }
    const auto& st = f.display->stats();
    double n = static_cast<double>(state.iterations());
    state.counters["build_ms"] = 1000 * build / n;
    state.counters["raster_ms"] = 1000 * submit / n;
    state.counters["draw_calls"] = st.draw_calls;
    state.counters["drawables"] = st.drawables;
    state.counters["triangles"] = st.triangles;
}
BENCHMARK(busy_frame_offscreen)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Off-screen drawing needs no display; make sure nothing looks for one.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
