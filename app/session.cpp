#include "app/session.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "ads/ad_host.hpp"
#include "contracts/game_state.hpp"
#include "contracts/services.hpp"
#include "engine/assets/assets.hpp"
#include "engine/audio/audio.hpp"
#include "engine/log/log.hpp"
#include "engine/media/register.hpp"
#include "engine/store/prefs.hpp"
#include "engine/time/random.hpp"
#include "program/program.hpp"
#include "ui/market_screens.hpp"

namespace app {
namespace {

bool display_available() {
    if (const char* driver = std::getenv("SDL_VIDEODRIVER"); driver && *driver)
        return std::string(driver) != "dummy" && std::string(driver) != "offscreen";
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

// A headless run keeps its progress in memory unless told where to save it: the same
// command gives the same run, and tools never touch the player's own progress. Nor does
// a test level, which would otherwise book its stars under a campaign level's number.
std::filesystem::path store_file_of(const options& opt) {
    if (!opt.data_dir.empty()) return std::filesystem::path(opt.data_dir) / "prefs.sqlite";
    if (!opt.headless && opt.test_level.empty())
        return engine::prefs::default_data_dir() / "prefs.sqlite";
    return {};
}

// Drawing: a window, or nothing but what a screenshot needs.
std::unique_ptr<engine::display> open_screen(options& opt) {
    std::unique_ptr<engine::display> screen;
    if (!opt.headless) {
        screen = engine::display::open_window(opt.width, opt.height, "Arrowkeep");
        if (!screen) {
            std::fprintf(stderr, "arrowkeep: no window could be opened, running headless\n");
            opt.headless = true;
        }
    }
    if (opt.headless && !opt.screenshot.empty()) {
        screen = engine::display::open_offscreen(opt.width, opt.height);
        if (screen) screen->set_auto_draw(false);  // drawn only for the screenshot
    }
    return screen;
}

}  // namespace

void register_everything() {
    engine::register_media_components();
    game::register_components();
    game::install_services();
}

std::unique_ptr<session> start_run(options& opt, startup_timer& startup, int& exit_code) {
    std::vector<std::string> ahead = {"scenes/" + opt.scene, "meta", "info", "items/"};
    if (opt.level && *opt.level > 0) ahead.push_back("lvls/" + std::to_string(*opt.level));
    engine::assets::read_ahead(ahead);

    if (!opt.headless && !display_available()) {
        std::fprintf(stderr, "arrowkeep: no display found, running headless\n");
        opt.headless = true;
    }

    // A window's store opens on a thread of its own while the window comes up; nothing reads
    // it before the scene wakes. Headless, it opens here, so a run's output keeps its order.
    // The thread is handed the store: it is made here, on the main thread.
    const std::filesystem::path store_file = store_file_of(opt);
    engine::prefs& store = engine::prefs::global();
    std::thread store_opening;
    if (!store_file.empty()) {
        if (opt.headless)
            store.open(store_file);
        else
            store_opening = std::thread([&store, &store_file] { store.open(store_file); });
    }
    startup.mark("store");

    auto run = std::make_unique<session>();
    run->seed = opt.seed.value_or(
        opt.headless ? 1ull
                     : static_cast<unsigned long long>(
                           std::chrono::steady_clock::now().time_since_epoch().count()));
    engine::random::seed(run->seed);
    register_everything();
    engine::log::info(game::services::missing_line());
    startup.mark("register");
    engine::audio::use_silent_backend();
    // A window takes a while to come up, mostly in the windowing system's own start; the
    // scene's objects are built meanwhile.
    if (!opt.headless) engine::assets::build_scene_ahead("scenes/" + opt.scene);

    // The sound device opens once the first frame is up, so the player never waits for it.
    run->screen = open_screen(opt);
    startup.mark("renderer");
    engine::assets::wait_for_scene_ahead();
    if (store_opening.joinable()) store_opening.join();

    // Input comes first in the frame so every update sees this frame's touches.
    run->input.emplace(opt.headless ? engine::input_source::scripted : engine::input_source::sdl);
    // The game starts afresh with the scene, in a state of its own that goes after the scene.
    game::renew_own_game();
    run->game.emplace();
    engine::scene& world = run->world.emplace();
    run->physics.emplace(world);
    world.add_system(*run->input);
    if (run->screen) world.add_system(*run->screen);
    run->timing = opt.timing || !opt.headless;
    world.set_timing(run->timing);

    game::use_offline_ads(!opt.headless);
    if (!engine::assets::load_scene("scenes/" + opt.scene, world))
        engine::log::error("the scene \"" + opt.scene + "\" did not load cleanly");
    startup.mark("assets");
    std::string error;
    if (!game::boot(world, {opt.level, opt.autoplay, opt.item, opt.test_level, opt.autoplay_ads},
                    error)) {
        std::fprintf(stderr, "arrowkeep: %s\n", error.c_str());
        engine::audio::close();
        exit_code = 2;
        return nullptr;
    }
    startup.mark("scene");
    if (!opt.open.empty()) game::market_screens::open(opt.open);
    return run;
}

}  // namespace app
