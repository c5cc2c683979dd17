// Whole-process figures of the program itself, each the median of several runs:
//
//     bench_startup           headless level 6 played by the built-in player at skill 1, as
//                             times real time (game frames / 60 over the process's wall time),
//                             and, when a display is there, the first frame of a window: the
//                             time from process start to it and its parts (the program's own
//                             --timing report), from a second start (the saved progress exists)
//     bench_startup RUNS      as many runs of each (default 5)
//
// Each run is a process of its own with a fresh folder for its progress, as a player starts it.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs the program with `args` and its output thrown away; the wall time in seconds, or a
// negative number if it failed.
double run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string program = ARROWKEEP_PROGRAM;
    argv.push_back(program.data());
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int status = 0;
    bool ok = posix_spawn(&pid, program.c_str(), &quiet, nullptr, argv.data(), environ) == 0 &&
              waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&quiet);
    return ok ? seconds : -1;
}

nlohmann::json read_report(const fs::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, false);
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

fs::path fresh_folder() {
    std::string pattern = (fs::temp_directory_path() / "arrowkeep_bench_XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

bool headless_speed(int runs) {
    std::vector<double> times_real, walls;
    for (int i = 0; i < runs; ++i) {
        fs::path dir = fresh_folder();
        fs::path report = dir / "report.json";
        double wall = run({"--headless", "--level", "6", "--autoplay=1", "--seed", "1",
                           "--data-dir", dir.string(), "--report", report.string()});
        nlohmann::json r = read_report(report);
        fs::remove_all(dir);
        if (wall <= 0 || !r.contains("frames")) {
            std::fprintf(stderr, "bench_startup: the headless run failed\n");
            return false;
        }
        walls.push_back(wall * 1000);
        times_real.push_back(r["frames"].get<double>() / 60.0 / wall);
    }
    std::printf("headless level 6, skill 1: %.0fx real time (median of %d; process %.1f ms)\n",
                median(times_real), runs, median(walls));
    return true;
}

bool first_frame(int runs) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::printf("first frame in a window: no display (set DISPLAY, e.g. under Xvfb)\n");
        return true;
    }
    fs::path dir = fresh_folder();
    std::map<std::string, std::vector<double>> parts;
    std::vector<double> total, own, drivers;
    // The first start creates the saved progress; the ones measured find it, as every later
    // start of a player does.
    for (int i = 0; i <= runs; ++i) {
        fs::path report = dir / "report.json";
        double wall =
            run({"--seconds", "0.3", "--data-dir", dir.string(), "--report", report.string()});
        nlohmann::json r = read_report(report);
        if (wall <= 0 || !r.contains("timing")) {
            std::fprintf(stderr, "bench_startup: the window run failed\n");
            fs::remove_all(dir);
            return false;
        }
        if (i == 0) continue;
        const nlohmann::json& s = r["timing"]["startup"];
        total.push_back(s["first_frame_ms"].get<double>());
        double renderer = s["parts_ms"].value("renderer", 0.0);
        double driver = s.value("first_frame_driver_ms", 0.0);
        own.push_back(s["game_ms"].get<double>() - renderer - driver);
        drivers.push_back(driver);
        for (auto& [name, ms] : s["parts_ms"].items()) parts[name].push_back(ms.get<double>());
    }
    fs::remove_all(dir);
    std::printf("first frame in a window: %.1f ms from process start (median of %d)\n",
                median(total), runs);
    std::printf(
        "  the game's own part (all but process start, the renderer and the driver's "
        "drawing of the first frame): %.1f ms\n",
        median(own));
    for (auto& [name, values] : parts)
        std::printf("  %-12s %6.1f ms\n", name.c_str(), median(values));
    std::printf("  of the first frame, the driver's drawing and showing: %.1f ms\n",
                median(drivers));
    return true;
}

}  // namespace

// NOLINTNEXTLINE(bugprone-exception-escape): a benchmark that fails may end at std::terminate
int main(int argc, char** argv) {
    int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    if (runs <= 0) {
        std::fprintf(stderr, "usage: bench_startup [RUNS]\n");
        return 2;
    }
    bool ok = headless_speed(runs);
    ok = first_frame(runs) && ok;
    return ok ? 0 : 1;
}
