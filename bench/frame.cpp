// The frame budget of whole scenes, drawn every frame off-screen at 1280 x 720 the way a window
// would: the busiest campaign level played through by the built-in player at full skill, the
// spells preview, the main menu and the demo scene (every kind of drawing and UI the engine
// has). Per frame: game logic, physics
// and building the drawing, as median, 99th percentile and maximum, and the draw calls the
// frame needed, beside the (sorting layer, texture) pairs it drew with. The software rasteriser's
// own time is left out: a window uses the GPU.
//
//     bench_frame               every scene, each in a process of its own
//     bench_frame NAME          one of them (level6, spells, menu, demo)

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/assets.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/input_system.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/display.hpp"
#include "engine/render/register.hpp"
#include "engine/time/random.hpp"
#include "program/program.hpp"

namespace {

struct scenario {
    const char* name;
    const char* scene;
    int level;          // 0: the scene as it loads
    double seconds;     // at most this much game time
    const char* about;  // what the line stands for
};

const scenario scenarios[] = {
    {"level6", "main", 6, 900, "level 6, built-in player at skill 1, to its result"},
    {"spells", "spells_preview", 0, 10, "the spells preview scene, 10 s"},
    {"menu", "main", 0, 5, "the main menu, 5 s"},
    {"demo", "demo", 0, 5, "the demo scene, 5 s"},
};

struct spread {
    double p50 = 0, p99 = 0, max = 0;
};
spread spread_of(std::vector<double> v) {
    if (v.empty()) return {};
    std::sort(v.begin(), v.end());
    auto at = [&](double p) {
        return v[std::min(v.size() - 1,
                          static_cast<std::size_t>(p * static_cast<double>(v.size())))];
    };
    return {at(0.5), at(0.99), v.back()};
}

int run(const scenario& sc) {
    engine::register_media_components();
    game::register_components();
    engine::random::seed(1);
    auto screen = engine::display::open_offscreen(1280, 720);
    if (!screen) {
        std::fprintf(stderr, "bench_frame: no off-screen display\n");
        return 1;
    }
    engine::input_system input(engine::input_source::scripted);
    engine::scene world;
    engine::physics_world physics(world);
    world.add_system(input);
    world.add_system(*screen);
    world.set_timing(true);
    engine::assets::load_scene(std::string("scenes/") + sc.scene, world);
    game::boot_options options;
    if (sc.level > 0) {
        options.level = sc.level;
        options.autoplay = 1.0f;
    }
    std::string error;
    if (!game::boot(world, options, error)) {
        std::fprintf(stderr, "bench_frame: %s\n", error.c_str());
        return 1;
    }

    std::vector<double> logic, physics_ms, build, calls, pairs;
    while (world.clock().now() + 1e-9 < sc.seconds) {
        world.step(1.0 / 60);
        const engine::frame_cost& c = world.last_frame_cost();
        logic.push_back(c.logic() * 1000);
        physics_ms.push_back(c.physics * 1000);
        build.push_back(screen->stats().build_seconds * 1000);
        calls.push_back(screen->stats().draw_calls);
        std::set<std::pair<int, void*>> in_use;
        for (const engine::batch& b : screen->batches())
            if (b.index_count > 0) in_use.emplace(b.layer, b.texture);
        pairs.push_back(static_cast<double>(in_use.size()));
        if (sc.level > 0 && game::finished()) break;
    }
    spread l = spread_of(logic), p = spread_of(physics_ms), b = spread_of(build),
           d = spread_of(calls), k = spread_of(pairs);
    std::printf(
        "%-7s %6zu frames  logic %.3f/%.3f/%.3f  physics %.3f/%.3f/%.3f  draw build "
        "%.3f/%.3f/%.3f ms (p50/p99/max)  draw calls %.0f/%.0f (p50/max) for %.0f/%.0f "
        "(layer, texture) pairs  [%s]\n",
        sc.name, logic.size(), l.p50, l.p99, l.max, p.p50, p.p99, p.max, b.p50, b.p99, b.max, d.p50,
        d.max, k.p50, k.max, sc.about);
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        for (const scenario& sc : scenarios)
            if (std::strcmp(argv[1], sc.name) == 0) return run(sc);
        std::fprintf(stderr, "bench_frame: no scene \"%s\" (level6, spells, menu, demo)\n",
                     argv[1]);
        return 2;
    }
    // Each scene in its own process: the game's static state belongs to one run.
    int failures = 0;
    for (const scenario& sc : scenarios) {
        pid_t child = fork();
        if (child == 0) _exit(run(sc));
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) < 0 || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0)
            ++failures;
    }
    return failures == 0 ? 0 : 1;
}
