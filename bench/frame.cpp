// The frame budget of whole scenes, drawn every frame off-screen at 1280 x 720 the way a window
// would: the busiest campaign level played through by the built-in player at full skill, the
// spells preview, the main menu, the demo scene (every kind of drawing and UI the engine
// has) and every screen a player reaches, each opened the way the game opens it. Per frame:
// game logic, physics
// and building the drawing, as median, 99th percentile and maximum, and the draw calls the
// frame needed, beside the (sorting layer, texture) pairs it drew with and the (sorting layer,
// texture, clip rectangle) states (a scroll view's clip is a state of its own). The software
// rasteriser's own time is left out: a window uses the GPU.
//
//     bench_frame               every scene, each in a process of its own
//     bench_frame NAME [PNG]    one of them, and its last frame as a picture (level6, spells, menu,
//     demo, hud, pause, levels,
//                               win, lose, market, buy, upgrade, enemies, viewer, ad)

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/assets/assets.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/input_system.hpp"
#include "engine/media/register.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/display.hpp"
#include "engine/render/painter.hpp"
#include "engine/time/random.hpp"
#include "game/king.hpp"
#include "program/program.hpp"
#include "ui/form.hpp"
#include "ui/form_testAds.hpp"
#include "ui/market_screens.hpp"

namespace {

using game::screen;

void show(screen s) { game::market_screens::show(s); }
void open(const char* which) { game::market_screens::open(which); }

struct scenario {
    const char* name;
    const char* scene;
    int level;          // 0: the scene as it loads
    double seconds;     // at most this much game time
    const char* about;  // what the line stands for
    float skill = 1;    // the built-in player's, in a level; below 0 nobody plays
    // Opens the screen measured, after `from` seconds; only frames from then on count.
    void (*enter)() = nullptr;
    double from = 0;
    // Measures from half a second after the level's result, for two seconds, instead.
    bool after_result = false;
};

const scenario scenarios[] = {
    {"level6", "main", 6, 900, "level 6, built-in player at skill 1, to its result"},
    {"spells", "spells_preview", 0, 10, "the spells preview scene, 10 s"},
    {"menu", "main", 0, 5, "the main menu, 5 s"},
    {"demo", "demo", 0, 5, "the demo scene, 5 s"},
    // The first swordsman's card comes up at once; a player reads it and taps its OK first.
    {"hud", "main", 1, 6, "the HUD over level 1, nobody playing, 6 s", -1,
     [] { game::king::local()->_okEnemy(); }, 1},
    {"pause", "main", 1, 4, "level 1 paused", -1,
     [] {
         game::king::local()->_okEnemy();
         game::king::_pause();
     },
     2},
    {"levels", "main", 0, 3, "the level list", 1, [] { show(screen::form_levels); }, 1},
    {"win", "main", 1, 900, "the win panel after level 1, built-in player at skill 1", 1, nullptr,
     0, true},
    {"lose", "main", 1, 900, "the lose panel after level 1, built-in player never shooting", 0,
     nullptr, 0, true},
    {"market", "main", 0, 3, "the market", 1, [] { open("market"); }, 1},
    {"buy", "main", 0, 3, "the buy box", 1, [] { open("buy"); }, 1},
    {"upgrade", "main", 0, 3, "the upgrade box", 1, [] { open("upgrade"); }, 1},
    {"enemies", "main", 0, 3, "the enemies screen", 1, [] { open("enemies"); }, 1},
    {"viewer", "main", 0, 3, "the enemy viewer", 1, [] { open("viewer"); }, 1},
    {"ad", "main", 0, 2.5, "the ad panel", 1,
     [] {
         if (auto* f = game::form::getForm<game::form_testAds>()) f->show();
     },
     1},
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

int run(const scenario& sc, const char* png = nullptr) {
    engine::register_media_components();
    game::register_components();
    game::install_services();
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
        if (sc.skill >= 0) options.autoplay = sc.skill;
    }
    std::string error;
    if (!game::boot(world, options, error)) {
        std::fprintf(stderr, "bench_frame: %s\n", error.c_str());
        return 1;
    }

    std::vector<double> logic, physics_ms, build, calls, pairs, states;
    bool entered = !sc.enter;
    double result_at = -1;
    while (world.clock().real_time() + 1e-9 < sc.seconds) {
        if (!entered && world.clock().real_time() + 1e-9 >= sc.from) {
            sc.enter();
            entered = true;
            world.step(1.0 / 60);  // left out: it may still show what was there before
            continue;
        }
        world.step(1.0 / 60);
        if (!entered) continue;
        if (sc.after_result) {
            if (!game::finished()) continue;
            if (result_at < 0) result_at = world.clock().real_time();
            if (world.clock().real_time() < result_at + 0.5) continue;  // the panel comes up
            if (world.clock().real_time() > result_at + 2.5) break;
        }
        const engine::frame_cost& c = world.last_frame_cost();
        logic.push_back(c.logic() * 1000);
        physics_ms.push_back(c.physics * 1000);
        build.push_back(screen->stats().build_seconds * 1000);
        calls.push_back(screen->stats().draw_calls);
        std::set<std::pair<int, void*>> in_use;
        std::set<std::tuple<int, void*, bool, int, int, int, int>> with_clips;
        for (const engine::batch& b : screen->batches())
            if (b.index_count > 0) {
                in_use.emplace(b.layer, b.texture);
                const engine::clip_rect& clip = b.clip;
                with_clips.emplace(b.layer, b.texture, clip.on, clip.x, clip.y, clip.w, clip.h);
            }
        pairs.push_back(static_cast<double>(in_use.size()));
        states.push_back(static_cast<double>(with_clips.size()));
        if (sc.level > 0 && game::finished() && !sc.after_result) break;
    }
    spread l = spread_of(logic), p = spread_of(physics_ms), b = spread_of(build),
           d = spread_of(calls), k = spread_of(pairs), q = spread_of(states);
    std::printf(
        "%-7s %6zu frames  logic %.3f/%.3f/%.3f  physics %.3f/%.3f/%.3f  draw build "
        "%.3f/%.3f/%.3f ms (p50/p99/max)  draw calls %.0f/%.0f (p50/max) for %.0f/%.0f "
        "(layer, texture) pairs, %.0f/%.0f with clips  [%s]\n",
        sc.name, logic.size(), l.p50, l.p99, l.max, p.p50, p.p99, p.max, b.p50, b.p99, b.max, d.p50,
        d.max, k.p50, k.max, q.p50, q.max, sc.about);
    std::fflush(stdout);
    if (png && !screen->write_png(png)) return 1;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        for (const scenario& sc : scenarios)
            if (std::strcmp(argv[1], sc.name) == 0) return run(sc, argc > 2 ? argv[2] : nullptr);
        std::fprintf(stderr, "bench_frame: no scene \"%s\" (see the top of bench/frame.cpp)\n",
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
