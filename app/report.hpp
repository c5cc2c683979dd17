#pragma once
// The JSON summary of a run.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {
class scene;
}

namespace app {

// Wall-clock cost of each frame, for the timing block of the report: the whole frame, and
// its budget of logic, physics and building the drawing, with the draw calls it made.
class frame_timer {
public:
    struct parts {
        double logic_ms = 0, physics_ms = 0, draw_build_ms = 0;
        int draw_calls = -1;  // -1: nothing was drawn this frame
    };
    void add(double milliseconds) { samples_.push_back(milliseconds); }
    void add(double milliseconds, const parts& p);
    // In a window: the time from the start of the previous frame to the start of this one,
    // what the player sees as the frame rate (a frame's cost plus its wait for the next).
    void add_interval(double milliseconds) { intervals_.push_back(milliseconds); }
    nlohmann::json summary() const;

private:
    std::vector<double> samples_, intervals_;
    std::vector<double> logic_, physics_, draw_build_, draw_calls_;
};

// A fingerprint of the scene's state (every object's name and placement), so that two runs
// can be compared by their reports.
std::uint64_t scene_fingerprint(const engine::scene& s);

// Writes to a file or, for "-", to standard output; false (with a message) on failure.
bool write_report(const nlohmann::json& report, const std::string& target, std::string& error);

}  // namespace app
