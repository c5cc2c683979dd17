/*
 * Steps the world frame by frame until a time limit, a quit request or a finished game ends the
 * run, and returns the frame costs with an exit code. Headless frames advance by a fixed 1/60 s
 * without waiting; in a window they follow the real clock. The session must already hold its world
 * and input, while its screen may be null.
 */
#include "app/run_loop.hpp"

#include <chrono>
#include <thread>

#include "engine/audio/audio.hpp"
#include "engine/log/log.hpp"
#include "program/program.hpp"

namespace app {
namespace {

constexpr double headless_frame = 1.0 / 60.0;
constexpr double default_headless_seconds = 10.0;
// A headless level run without --seconds plays until the result; this is its safety stop.
constexpr double longest_level_run = 900.0;

}  // namespace

run_outcome run_frames(session& run, const options& opt, startup_timer& startup) {
    engine::scene& world = *run.world;
    engine::display* screen = run.screen.get();
    run_outcome out;

    // A headless run for a screenshot ends with it; one for a level, with the level's result.
    double seconds = opt.seconds.value_or(!opt.headless               ? 0.0
                                          : opt.screenshot_at >= 0    ? opt.screenshot_at
                                          : opt.level.value_or(0) > 0 ? longest_level_run
                                                                      : default_headless_seconds);
    // With no screenshot asked for, it counts as taken, which switches off both places that would
    // take one.
    bool shot_taken = opt.screenshot.empty();
    auto take_screenshot = [&] {
        shot_taken = true;
        if (!screen) {
            engine::log::error("no screenshot: nothing could be drawn");
            out.exit_code = 1;
            return;
        }
        // The off-screen picture has automatic drawing turned off, so the scene is drawn here just
        // before it is saved.
        if (opt.headless) screen->render(world);
        if (!screen->write_png(opt.screenshot)) out.exit_code = 1;
    };

    const auto frame_length = std::chrono::duration<double>(1.0 / 60);
    auto last = std::chrono::steady_clock::now();
    // Headless, the limit counts paused time too: a box that waits for a tap must not hold
    // a run with nobody to tap it forever.
    auto elapsed = [&] { return opt.headless ? world.clock().real_time() : world.clock().now(); };
    // The 1e-9 absorbs rounding: a sum of 1/60 steps may end a hair under the limit and would
    // otherwise cost an extra frame.
    while (seconds <= 0 || elapsed() + 1e-9 < seconds) {
        auto start = std::chrono::steady_clock::now();
        double dt = headless_frame;
        if (!opt.headless) {
            dt = std::chrono::duration<double>(start - last).count();
            if (world.clock().frame_count() > 0) out.timer.add_interval(dt * 1000);
            last = start;
        }
        world.step(dt);
        // Measured before any screenshot or sleep, so neither counts as frame cost.
        double frame_ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        if (!startup.shown()) {
            double driver_ms = 0;
            // What remains of the draw time once the screen's own building is taken off.
            if (run.timing && screen && screen->auto_draw())
                driver_ms = (world.last_frame_cost().draw - screen->stats().build_seconds) * 1000;
            startup.first_frame_shown(driver_ms);
            if (!opt.headless) engine::audio::open_device_in_background();
        }
        if (run.timing) {
            const engine::frame_cost& cost = world.last_frame_cost();
            // The drawing fields keep their defaults, and draw_calls at -1 tells the timer that
            // nothing was drawn.
            frame_timer::parts parts{cost.logic() * 1000, cost.physics * 1000};
            if (screen && screen->auto_draw()) {
                parts.draw_build_ms = screen->stats().build_seconds * 1000;
                parts.draw_calls = screen->stats().draw_calls;
            }
            out.timer.add(frame_ms, parts);
        } else {
            out.timer.add(frame_ms);
        }
        if (!shot_taken && opt.screenshot_at >= 0 &&
            world.clock().now() + 1e-9 >= opt.screenshot_at)
            take_screenshot();
        if (run.input->quit_requested()) break;
        if (game::finished() && opt.headless && !opt.seconds) break;
        // A headless limit of 0, as from "--seconds 0", means one frame; in a window it means no
        // limit.
        if (opt.headless && seconds <= 0) break;
        // After a frame longer than 1/60 s this returns at once, and the lost time is not made up.
        if (!opt.headless) std::this_thread::sleep_until(start + frame_length);
    }
    // Covers a screenshot without a time, and a run that ended before its time came.
    if (!shot_taken) take_screenshot();
    return out;
}

}  // namespace app
