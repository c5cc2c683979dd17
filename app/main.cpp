// arrowkeep: the game's program. Opens a window (the mouse is the finger) or runs headless,
// and serves the tools around the game: the asset check, screenshots and run reports.
// Settling the command line is in command.cpp, starting a run in session.cpp, its frames in
// run_loop.cpp.

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "app/command.hpp"
#include "app/report.hpp"
#include "app/run_loop.hpp"
#include "app/session.hpp"
#include "app/startup.hpp"
#include "contracts/services.hpp"
#include "engine/audio/audio.hpp"
#include "engine/log/log.hpp"
#include "engine/store/prefs.hpp"
#include "program/program.hpp"

namespace {

// The run's report (--report): what was played, what the log saw and how the scene ended,
// with the game's own figures and, when timed, the frame and start-up costs.
bool write_run_report(const app::session& run, const app::options& opt,
                      const app::run_outcome& outcome, const app::startup_timer& startup,
                      std::string& error) {
    const engine::scene& world = *run.world;
    nlohmann::json report = {
        {"seed", run.seed},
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
    if (run.timing) {
        report["timing"] = outcome.timer.summary();
        report["timing"]["startup"] =
            startup.summary({{"audio_open_ms", engine::audio::open_seconds() * 1000}});
    }
    return app::write_report(report, opt.report, error);
}

}  // namespace

// Every fault of the input is handled where it happens; anything else that escapes is a
// programming error, which std::terminate reports.
// NOLINTNEXTLINE(bugprone-exception-escape)
int main(int argc, char** argv) {
    app::startup_timer startup;
    int exit_code = 0;
    std::optional<app::options> opt = app::settle_command(argc, argv, exit_code);
    if (!opt) return exit_code;
    // The store lives as long as the process: whatever way the run ends, what is not saved
    // yet is saved (the normal end closes it sooner, before the scene goes).
    struct close_store {
        ~close_store() { engine::prefs::global().close(); }
    } close_store_at_end;

    std::unique_ptr<app::session> run = app::start_run(*opt, startup, exit_code);
    if (!run) return exit_code;
    const app::run_outcome outcome = app::run_frames(*run, *opt, startup);

    if (!opt->report.empty()) {
        std::string error;
        if (!write_run_report(*run, *opt, outcome, startup, error)) {
            std::fprintf(stderr, "arrowkeep: %s\n", error.c_str());
            return 1;
        }
    }
    // What is not saved yet is saved now, within a bound, or said lost in one line.
    engine::prefs::global().close();
    engine::audio::close();
    return outcome.exit_code;
}
