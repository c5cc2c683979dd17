#pragma once
// The run loop: frames until the run is over (the time asked for, the level's result
// headless, the window closed), with each frame's costs timed and a screenshot taken when
// asked for.

#include "app/options.hpp"
#include "app/report.hpp"
#include "app/session.hpp"
#include "app/startup.hpp"

namespace app {

struct run_outcome {
    int exit_code = 0;  // 1 when the screenshot could not be had
    frame_timer timer;
};

run_outcome run_frames(session& run, const options& opt, startup_timer& startup);

}  // namespace app
