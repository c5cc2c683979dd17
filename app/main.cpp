// arrowkeep: the game's program. Opens a window (the mouse is the finger) or runs headless,
// and serves the tools around the game: the asset check, screenshots and run reports.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "ads/ad_host.hpp"
#include "app/options.hpp"
#include "app/report.hpp"
#include "app/startup.hpp"
#include "contracts/services.hpp"
#include "contracts/static_state.hpp"
#include "engine/assets/assets.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/input_system.hpp"
#include "engine/log/log.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/display.hpp"
#include "engine/media/register.hpp"
#include "engine/store/prefs.hpp"
#include "engine/time/random.hpp"
#include "program/program.hpp"
#include "ui/market_screens.hpp"

namespace {

constexpr double headless_frame = 1.0 / 60.0;
constexpr double default_headless_seconds = 10.0;
// A headless level run without --seconds plays until the result; this is its safety stop.
constexpr double longest_level_run = 900.0;

bool display_available() {
    if (const char* driver = std::getenv("SDL_VIDEODRIVER"); driver && *driver)
        return std::string(driver) != "dummy" && std::string(driver) != "offscreen";
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

// The log's notes (what the program is built without, which renderer it chose) are for
// developers: a run shows them on standard error only with --verbose, and shows warnings and
// errors always.
class without_notes final : public engine::log_sink {
public:
    explicit without_notes(engine::log_sink* standard) : standard_(standard) {}
    void write(const engine::log_entry& entry) override {
        if (entry.level != engine::log_level::info) standard_->write(entry);
    }

private:
    engine::log_sink* standard_;
};

void register_everything() {
    engine::register_media_components();
    game::register_components();
    game::install_services();
}

int check_assets() {
    if (auto missing = app::missing_assets(); !missing.empty()) {
        std::fprintf(stderr, "arrowkeep: %s\n", missing.c_str());
        return 1;
    }
    register_everything();
    int faults = engine::assets::check_all();
    std::printf("%s\n", game::services::missing_line().c_str());
    if (faults == 0) {
        std::printf("assets: all %s is fine\n", engine::assets::root().string().c_str());
        return 0;
    }
    std::fprintf(stderr, "assets: %d fault%s found\n", faults, faults == 1 ? "" : "s");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    app::startup_timer startup;
    std::string error;
    auto parsed = app::parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!parsed) {
        std::fprintf(stderr, "arrowkeep: %s\n", error.c_str());
        return 2;
    }
    app::options opt = *parsed;
    static without_notes quiet(engine::log::set_sink(nullptr));
    if (!opt.verbose) engine::log::set_sink(&quiet);
    if (opt.help) {
        std::fputs(app::usage(), stdout);
        return 0;
    }
    if (opt.check_assets) return check_assets();
    int refusal = 0;
    if (auto why = app::cannot_start(opt, refusal); !why.empty()) {
        std::fprintf(stderr, "arrowkeep: %s\n", why.c_str());
        return refusal;
    }

    // The scene's records, the catalogue and the level are parsed on other threads while the
    // store opens and the window comes up; the scene then finds them read.
    std::vector<std::string> ahead = {"scenes/" + opt.scene, "meta", "info", "items/"};
    if (opt.level && *opt.level > 0) ahead.push_back("lvls/" + std::to_string(*opt.level));
    engine::assets::read_ahead(ahead);

    if (!opt.headless && !display_available()) {
        std::fprintf(stderr, "arrowkeep: no display found, running headless\n");
        opt.headless = true;
    }

    // A headless run keeps its progress in memory unless told where to save it: the same
    // command gives the same run, and tools never touch the player's own progress. Nor does
    // a test level, which would otherwise book its stars under a campaign level's number.
    std::filesystem::path store_file;
    if (!opt.data_dir.empty())
        store_file = std::filesystem::path(opt.data_dir) / "prefs.sqlite";
    else if (!opt.headless && opt.test_level.empty())
        store_file = engine::prefs::default_data_dir() / "prefs.sqlite";
    // A window's store opens on a thread of its own while the window comes up; nothing reads
    // it before the scene wakes. Headless, it opens here, so a run's output keeps its order.
    std::thread store_opening;
    if (!store_file.empty()) {
        if (opt.headless)
            engine::prefs::global().open(store_file);
        else
            store_opening =
                std::thread([&store_file] { engine::prefs::global().open(store_file); });
    }
    startup.mark("store");

    unsigned long long seed = opt.seed.value_or(
        opt.headless ? 1ull
                     : static_cast<unsigned long long>(
                           std::chrono::steady_clock::now().time_since_epoch().count()));
    engine::random::seed(seed);
    register_everything();
    engine::log::info(game::services::missing_line());
    startup.mark("register");
    engine::audio::use_silent_backend();
    // A window takes a while to come up, mostly in the windowing system's own start; the
    // scene's objects are built meanwhile on a thread of their own.
    if (!opt.headless) engine::assets::build_scene_ahead("scenes/" + opt.scene);

    // Drawing and sound: a window with the sound device, or nothing but what a screenshot
    // needs. The device opens once the first frame is up, so the player never waits for it.
    // Input comes first in the frame so every update sees this frame's touches.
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
    startup.mark("renderer");
    engine::assets::wait_for_scene_ahead();
    if (store_opening.joinable()) store_opening.join();

    engine::input_system input(opt.headless ? engine::input_source::scripted
                                            : engine::input_source::sdl);
    // The game's statics start fresh with the scene and are dropped after it has gone, so
    // that nothing refers to its objects past it.
    game::static_state::reset_all();
    struct statics_after_scene {
        ~statics_after_scene() { game::static_state::reset_all(); }
    } statics_after_scene;
    engine::scene world;
    engine::physics_world physics(world);  // leaves the scene when it goes, before the scene
    world.add_system(input);
    if (screen) world.add_system(*screen);
    bool timing = opt.timing || !opt.headless;
    world.set_timing(timing);

    game::use_offline_ads(!opt.headless);
    if (!engine::assets::load_scene("scenes/" + opt.scene, world))
        engine::log::error("the scene \"" + opt.scene + "\" did not load cleanly");
    startup.mark("assets");
    if (!game::boot(world, {opt.level, opt.autoplay, opt.item, opt.test_level, opt.autoplay_ads},
                    error)) {
        std::fprintf(stderr, "arrowkeep: %s\n", error.c_str());
        engine::audio::close();
        return 2;
    }
    startup.mark("scene");
    if (!opt.open.empty()) game::market_screens::open(opt.open);

    // A headless run for a screenshot ends with it; one for a level, with the level's result.
    double seconds = opt.seconds.value_or(!opt.headless               ? 0.0
                                          : opt.screenshot_at >= 0    ? opt.screenshot_at
                                          : opt.level.value_or(0) > 0 ? longest_level_run
                                                                      : default_headless_seconds);
    bool shot_taken = opt.screenshot.empty();
    int exit_code = 0;
    auto take_screenshot = [&] {
        shot_taken = true;
        if (!screen) {
            engine::log::error("no screenshot: nothing could be drawn");
            exit_code = 1;
            return;
        }
        if (opt.headless) screen->render(world);
        if (!screen->write_png(opt.screenshot)) exit_code = 1;
    };

    app::frame_timer timer;
    const auto frame_length = std::chrono::duration<double>(1.0 / 60);
    auto last = std::chrono::steady_clock::now();
    // Headless, the limit counts paused time too: a box that waits for a tap must not hold
    // a run with nobody to tap it forever.
    auto elapsed = [&] { return opt.headless ? world.clock().real_time() : world.clock().now(); };
    while (seconds <= 0 || elapsed() + 1e-9 < seconds) {
        auto start = std::chrono::steady_clock::now();
        double dt = headless_frame;
        if (!opt.headless) {
            dt = std::chrono::duration<double>(start - last).count();
            if (world.clock().frame_count() > 0) timer.add_interval(dt * 1000);
            last = start;
        }
        world.step(dt);
        double frame_ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        if (!startup.shown()) {
            double driver_ms = 0;
            if (timing && screen && screen->auto_draw())
                driver_ms = (world.last_frame_cost().draw - screen->stats().build_seconds) * 1000;
            startup.first_frame_shown(driver_ms);
            if (!opt.headless) engine::audio::open_device_in_background();
        }
        if (timing) {
            const engine::frame_cost& cost = world.last_frame_cost();
            app::frame_timer::parts parts{cost.logic() * 1000, cost.physics * 1000};
            if (screen && screen->auto_draw()) {
                parts.draw_build_ms = screen->stats().build_seconds * 1000;
                parts.draw_calls = screen->stats().draw_calls;
            }
            timer.add(frame_ms, parts);
        } else {
            timer.add(frame_ms);
        }
        if (!shot_taken && opt.screenshot_at >= 0 &&
            world.clock().now() + 1e-9 >= opt.screenshot_at)
            take_screenshot();
        if (input.quit_requested()) break;
        if (game::finished() && opt.headless && !opt.seconds) break;
        if (opt.headless && seconds <= 0) break;
        if (!opt.headless) std::this_thread::sleep_until(start + frame_length);
    }
    if (!shot_taken) take_screenshot();

    if (!opt.report.empty()) {
        nlohmann::json report = {
            {"seed", seed},
            {"scene", opt.scene},
            {"seconds", world.clock().now()},
            {"frames", world.clock().frame_count()},
            {"fixed_steps", world.clock().fixed_step_count()},
            {"errors", engine::log::error_count()},
            // The first-call notices of services on their null implementation say what the
            // program is built without, not what went wrong in the run.
            {"warnings", engine::log::warning_count() - game::services::null_warnings()},
            {"fingerprint", app::scene_fingerprint(world)},
            {"root_objects", world.roots().size()},
        };
        game::report(report);
        if (timing) {
            report["timing"] = timer.summary();
            report["timing"]["startup"] =
                startup.summary({{"audio_open_ms", engine::audio::open_seconds() * 1000}});
        }
        if (!app::write_report(report, opt.report, error)) {
            std::fprintf(stderr, "arrowkeep: %s\n", error.c_str());
            return 1;
        }
    }
    // What is not saved yet is saved now, within a bound, or said lost in one line.
    engine::prefs::global().close();
    engine::audio::close();
    return exit_code;
}
