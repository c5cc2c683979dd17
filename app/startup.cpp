#include "app/startup.hpp"

#include <time.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace app {
namespace {

// How long ago the process started, from the kernel's start time (in clock ticks since boot,
// so good to a tick: 10 ms on most systems). 0 where that is not known.
double process_age_ms() {
    std::ifstream in("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name in brackets may hold spaces; the fields after it are plain numbers.
    auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    // The start time is field 22 of the line; the state (field 3) comes first after the name.
    for (int i = 3; i < 22 && fields >> field; ++i) {
    }
    unsigned long long start_ticks = 0;
    if (!(fields >> start_ticks)) return 0;
    long hz = sysconf(_SC_CLK_TCK);
    timespec now{};
    if (hz <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return 0;
    double now_ms = static_cast<double>(now.tv_sec) * 1000.0 + now.tv_nsec / 1e6;
    double start_ms = static_cast<double>(start_ticks) * 1000.0 / static_cast<double>(hz);
    return now_ms > start_ms ? now_ms - start_ms : 0;
}

double ms_between(std::chrono::steady_clock::time_point a,
                  std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

}  // namespace

startup_timer::startup_timer()
    : to_main_ms_(process_age_ms()), main_(steady::now()), last_(main_) {}

void startup_timer::mark(const char* part) {
    if (shown_) return;
    auto now = steady::now();
    parts_.emplace_back(part, ms_between(last_, now));
    last_ = now;
}

void startup_timer::first_frame_shown(double driver_ms) {
    if (shown_) return;
    mark("first_frame");
    driver_ms_ = driver_ms;
    first_frame_ms_ = to_main_ms_ + ms_between(main_, last_);
    shown_ = true;
}

nlohmann::json startup_timer::summary(
    const std::vector<std::pair<std::string, double>>& later) const {
    nlohmann::json parts = {{"to_main", to_main_ms_}};
    for (const auto& [name, ms] : parts_) parts[name] = ms;
    nlohmann::json out = {{"first_frame_ms", first_frame_ms_},
                          {"game_ms", first_frame_ms_ - to_main_ms_},
                          {"parts_ms", parts},
                          {"first_frame_driver_ms", driver_ms_}};
    for (const auto& [name, ms] : later) out[name] = ms;
    return out;
}

}  // namespace app
