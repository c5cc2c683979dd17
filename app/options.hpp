#pragma once
// The command line of the arrowkeep program.

#include <optional>
#include <string>
#include <vector>

namespace app {

struct options {
    bool headless = false;
    std::optional<double> seconds;  // how long to run; a window runs until closed
    std::optional<unsigned long long> seed;
    std::string data_dir;  // empty: the user's data folder
    std::string report;    // file, "-" for standard output, empty for none
    bool timing = false;   // wall-clock frame costs in the report
    bool check_assets = false;
    std::optional<int> level;
    std::string scene = "main";
    std::string item;                // a catalogue item selected for this run only
    std::string test_level;          // a level asset of "test_levels/", played as `level`
    std::string screenshot;          // PNG file
    double screenshot_at = -1;       // seconds of game time; < 0: at the end
    std::optional<float> autoplay;   // skill 0..1
    std::string autoplay_ads;        // "all" or "none": which rewarded offers it takes
    std::string open;                // a market screen to open at start, for a look
    int width = 1280, height = 720;  // the window or the off-screen picture
    bool verbose = false;            // the log's notes on standard error too
    bool help = false;
};

// Parses argv; on a bad argument returns nullopt and puts a one-line reason in `error`.
std::optional<options> parse(const std::vector<std::string>& args, std::string& error);

const char* usage();

// Why the assets cannot be used at all; empty when they can.
std::string missing_assets();
// Why `file` could not be written at the end of a run, tried now without changing or leaving
// anything (an existing file is not opened, a new one is made and removed again); empty when
// it can.
std::string cannot_write(const std::string& file);
// What stops a run before it starts: no assets, a scene or level that does not exist, a data
// folder that cannot be made, a report or screenshot that cannot be written. Empty when
// nothing does; otherwise `exit_code` says how to exit.
std::string cannot_start(const options& o, int& exit_code);

}  // namespace app
