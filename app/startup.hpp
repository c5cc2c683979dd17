#pragma once
// Where the time from process start to the first frame shown goes, for the timing block of
// the report.

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace app {

class startup_timer {
public:
    startup_timer();  // at the start of main
    // The time since the previous mark (or main) was spent on `part`.
    void mark(const char* part);
    // The first frame is on the screen (or drawn, off-screen): the marks stop here.
    // `driver_ms` is the part of it the renderer's driver took to draw and show what the game
    // built (uploading, compiling its shaders, presenting).
    void first_frame_shown(double driver_ms = 0);
    bool shown() const { return shown_; }
    // Time to the first frame with its parts; `later` adds parts measured after it (sound).
    nlohmann::json summary(const std::vector<std::pair<std::string, double>>& later = {}) const;

private:
    using steady = std::chrono::steady_clock;
    double to_main_ms_ = 0;  // process start to main, from the kernel's record of the start
    steady::time_point main_, last_;
    std::vector<std::pair<std::string, double>> parts_;
    double first_frame_ms_ = 0;
    double driver_ms_ = 0;
    bool shown_ = false;
};

}  // namespace app
