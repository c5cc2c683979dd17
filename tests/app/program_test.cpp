// The arrowkeep program from the outside: command line, reports, the asset check.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/options.hpp"
#include "app/report.hpp"
#include "support/run_program.hpp"

namespace fs = std::filesystem;

namespace {

using test_support::output;

// By default the tests here read both streams: the program's one-line messages go to stderr.
test_support::run_result run(const std::string& args, const std::string& env = "",
                             output what = output::both) {
    return test_support::run_program(args, env, what);
}

// The process id keeps test programs running side by side apart, and the name does the same for
// tests within one program. The folder is emptied first because an ASSERT that fails leaves its
// test before the remove_all at the end, and a later process can get the same id.
fs::path temp_dir(const std::string& name) {
    fs::path d =
        fs::temp_directory_path() / ("arrowkeep-app-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

TEST(program, a_headless_run_prints_a_json_report) {
    fs::path data = temp_dir("report");
    // Only standard output is read here, since a message from the other stream in front of the
    // report would break the parse.
    auto r = run("--headless --seconds 3 --report - --data-dir " + data.string(), "",
                 output::standard_only);
    ASSERT_EQ(r.status, 0) << r.out;
    auto report = nlohmann::json::parse(r.out);
    EXPECT_NEAR(report["seconds"].get<double>(), 3.0, 1e-6);
    // Three seconds give 180 frames at 60 a second and 150 fixed steps at 50 a second, so the two
    // run at different rates and must be counted apart.
    EXPECT_EQ(report["frames"], 180);
    EXPECT_EQ(report["fixed_steps"], 150);
    EXPECT_EQ(report["errors"], 0);
    fs::remove_all(data);
}

TEST(program, timing_gives_the_frame_budget_and_the_way_to_the_first_frame) {
    auto r = run("--headless --seconds 1 --timing --report -", "", output::standard_only);
    ASSERT_EQ(r.status, 0) << r.out;
    auto timing = nlohmann::json::parse(r.out)["timing"];
    EXPECT_EQ(timing["frames"], 60);
    // The costs are measured times and differ from run to run, so only their order is checked:
    // median, then 99th percentile, then maximum. The maximum must be above zero, or a part that
    // was never measured would pass.
    for (const char* part : {"logic_ms", "physics_ms"}) {
        ASSERT_TRUE(timing.contains(part)) << part;
        EXPECT_LE(timing[part]["p50"].get<double>(), timing[part]["p99"].get<double>()) << part;
        EXPECT_LE(timing[part]["p99"].get<double>(), timing[part]["max"].get<double>()) << part;
        EXPECT_GT(timing[part]["max"].get<double>(), 0) << part;
    }
    EXPECT_FALSE(timing.contains("draw_calls")) << "nothing is drawn headless";
    EXPECT_FALSE(timing.contains("interval_ms")) << "headless frames wait for nothing";
    auto startup = timing["startup"];
    // The parts have to account for the whole way to the first frame. A stretch of the startup
    // that no part covers would show as a gap between the sum and first_frame_ms.
    double parts = 0;
    for (auto& [name, ms] : startup["parts_ms"].items()) parts += ms.get<double>();
    EXPECT_NEAR(startup["first_frame_ms"].get<double>(), parts, 0.01);
    EXPECT_GT(startup["parts_ms"]["assets"].get<double>(), 0);
    EXPECT_EQ(startup["first_frame_driver_ms"], 0) << "no driver draws headless";
}

TEST(program, two_runs_with_the_same_seed_give_identical_reports) {
    // Each run gets a folder of its own, so the second cannot start from progress that the first
    // one saved.
    fs::path a = temp_dir("seed-a"), b = temp_dir("seed-b");
    auto first = run("--headless --seconds 2 --seed 7 --report - --data-dir " + a.string(), "",
                     output::standard_only);
    auto second = run("--headless --seconds 2 --seed 7 --report - --data-dir " + b.string(), "",
                      output::standard_only);
    ASSERT_EQ(first.status, 0) << first.out;
    // The whole text is compared, not chosen fields, so anything in the report that follows the
    // clock or the folder's name would fail here.
    EXPECT_EQ(first.out, second.out);
    EXPECT_EQ(nlohmann::json::parse(first.out)["seed"], 7);
    fs::remove_all(a);
    fs::remove_all(b);
}

TEST(program, the_built_in_player_wins_level_one_the_same_way_every_time) {
    // Neither a data folder nor a time limit is given: the run goes on until the level has a
    // result, and the second run must not see the first one's win.
    const std::string args = "--headless --level 1 --autoplay --seed 1 --report -";
    auto first = run(args, "", output::standard_only);
    auto second = run(args, "", output::standard_only);
    ASSERT_EQ(first.status, 0) << first.out;
    EXPECT_EQ(first.out, second.out) << "a headless run keeps its progress in memory";
    auto report = nlohmann::json::parse(first.out);
    EXPECT_EQ(report["result"], "win");
    EXPECT_EQ(report["kills"], report["kill_target"]);
    EXPECT_GE(report["stars"].get<int>(), 1);
    EXPECT_GE(report["shots"].get<int>(), report["kills"].get<int>());
    EXPECT_GT(report["castle_health"].get<double>(), 0);
    EXPECT_LE(report["castle_health"].get<double>(), 1);
    // The figures at the top of the report and the entry in the results list describe the same
    // single level, so they must agree.
    ASSERT_EQ(report["results"].size(), 1u);
    EXPECT_EQ(report["results"][0]["castle_health"], report["castle_health"])
        << "each result keeps what was left of the castle";
    EXPECT_EQ(report["errors"], 0);
}

TEST(program, with_nobody_shooting_the_enemies_take_the_castle) {
    // The player who never shoots still closes the box that shows the first enemy kind.
    const char* args = "--headless --level 1 --autoplay=0 --report -";
    auto r = run(args, "", output::standard_only);
    // A lost level is a normal end of the run, so the status is still 0 and only the report tells
    // of the loss.
    ASSERT_EQ(r.status, 0) << r.out;
    auto report = nlohmann::json::parse(r.out);
    EXPECT_EQ(report["result"], "lose") << args;
    // A missing key reads as 0 here. The entry in the results list, checked below, has to hold the
    // number itself.
    EXPECT_EQ(report.value("castle_health", 0.0), 0.0) << "the castle fell";
    ASSERT_EQ(report["results"].size(), 1u);
    EXPECT_EQ(report["results"][0]["castle_health"], 0.0);
    EXPECT_EQ(report["shots"], 0) << args;
    EXPECT_EQ(report["errors"], 0) << args;
}

TEST(program, with_nobody_at_all_the_run_still_ends_on_time) {
    // The first enemy kind's box pauses the game until someone taps it; a headless run's
    // limit counts the paused time as well, so it ends.
    auto r = run("--headless --level 1 --seconds 5 --report -", "", output::standard_only);
    ASSERT_EQ(r.status, 0) << r.out;
    auto report = nlohmann::json::parse(r.out);
    // Running out of time is neither a win nor a loss: the key is left out, and the status is
    // still 0.
    EXPECT_FALSE(report.contains("result"));
    EXPECT_EQ(report["errors"], 0);
}

TEST(program, without_a_display_it_says_so_and_runs_headless) {
    fs::path data = temp_dir("nodisplay");
    // The variables are taken out of the environment, so the test behaves the same on a desktop as
    // on a machine with no screen. There is no --headless in the arguments: the program has to
    // fall back by itself.
    auto r = run("--seconds 1 --data-dir " + data.string(),
                 "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_EQ(r.status, 0) << r.out;
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the output begins with this line. The search from 1 on the next line then steps over that
    // first message and would find a second one.
    EXPECT_EQ(r.out.rfind("arrowkeep: no display found, running headless\n", 0), 0u) << r.out;
    EXPECT_EQ(r.out.find("arrowkeep:", 1), std::string::npos) << "said once: " << r.out;
    fs::remove_all(data);
}

// A window run on a virtual screen, where there is one, under the options the suite runs
// with: the sanitizer build's leak checker must not fail it at exit for what the system's
// own libraries keep.
TEST(program, a_window_run_ends_cleanly_on_a_virtual_screen) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "no xvfb-run (apt-get install xvfb)";
    // SDL_VIDEODRIVER is unset because a driver named there would be used in place of the virtual
    // screen; -a lets xvfb-run pick a free display number, so that runs side by side do not
    // collide.
    auto r =
        run("--level 1 --autoplay --seconds 2 --report -",
            "env -u SDL_VIDEODRIVER xvfb-run -a -s '-screen 0 640x360x24'", output::standard_only);
    ASSERT_EQ(r.status, 0) << "a sanitizer build runs with LSAN_OPTIONS=suppressions="
                              "tools/lsan-system.supp, as ./setup test sets it: "
                           << r.out;
    auto report = nlohmann::json::parse(r.out);
    EXPECT_GT(report["frames"].get<int>(), 0);
    EXPECT_TRUE(report.contains("timing")) << "a window's report has its frame costs";
}

#if defined(__linux__)
// The loader lists every library it starts ("calling init: <file>"): a headless run needs
// none of SDL's, a screenshot opens SDL2 and SDL2_ttf when it draws and still comes out.
TEST(program, sdl_is_loaded_only_by_a_run_that_draws) {
    fs::path data = temp_dir("late_sdl");
    // LD_DEBUG=libs makes the loader write its trace to standard error, which run() reads by
    // default. The report goes to /dev/null, so only the trace and the program's messages are
    // searched.
    auto headless =
        run("--headless --level 1 --autoplay --seconds 2 --report /dev/null", "LD_DEBUG=libs");
    ASSERT_EQ(headless.status, 0) << headless.out;
    // Without this check a system whose loader writes no trace would pass the next line for
    // nothing.
    ASSERT_NE(headless.out.find("calling init: "), std::string::npos) << "no loader trace";
    EXPECT_EQ(headless.out.find("libSDL2"), std::string::npos) << headless.out;

    fs::path shot = data / "menu.png";
    auto drawn = run("--headless --screenshot " + shot.string() + "@0.2", "LD_DEBUG=libs");
    ASSERT_EQ(drawn.status, 0) << drawn.out;
    for (const char* lib : {"libSDL2-2.0.so", "libSDL2_ttf-2.0.so"})
        EXPECT_NE(drawn.out.find(lib), std::string::npos) << lib << " not opened";
    // The size rules out a file that was opened and left empty. A missing file fails the test too,
    // since file_size throws.
    EXPECT_GT(fs::file_size(shot), 1000u);
    fs::remove_all(data);
}
#endif

TEST(program, bad_arguments_get_one_line_and_exit_code_2) {
    // The arguments go through a shell, so '' reaches the program as an empty word. The rows cover
    // missing values, values that do not parse or are out of range, values given to plain
    // switches, empty names in an item list, and options that do not go together, such as
    // --autoplay-ads without --autoplay.
    for (const char* args : {"--seconds",
                             "--seconds -1",
                             "--seed x",
                             "--level two",
                             "--frobnicate",
                             "--autoplay=2",
                             "--screenshot @3",
                             "--screenshot a.png@soon",
                             "--size 1600",
                             "--size 0x720",
                             "--size 1600x720x2",
                             "--headless=1",
                             "--check-assets=1",
                             "--timing=yes",
                             "--help=me",
                             "--verbose=1",
                             "--test-level",
                             "--test-level parade --level 0",
                             "--test-level ''",
                             "--scene ''",
                             "--item ,",
                             "--item bow,,",
                             "--item ,bow",
                             "--item :3",
                             "--item bow,:2",
                             "--autoplay --autoplay-ads=some",
                             "--autoplay-ads=none",
                             "--autoplay --autoplay-ads"}) {
        auto r = run(args);
        EXPECT_EQ(r.status, 2) << args;
        // Both streams are read, so exactly one newline also means that nothing went to standard
        // output beside the message.
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << args << ": " << r.out;
        EXPECT_EQ(r.out.rfind("arrowkeep: ", 0), 0u) << r.out;
    }
}

// A balance run plays a level with what a shopper would own by then, upgrades included.
TEST(program, a_kit_of_items_with_upgrades_is_owned_for_the_run_only) {
    fs::path data = temp_dir("kit");
    // The three items show the forms an entry can take: with an upgrade, with none given, and with
    // an upgrade of 0.
    auto r = run("--headless --level 1 --seconds 1 --report - --data-dir " + data.string() +
                     " --item bow-triple:3,castle_stone,guard_knight:0",
                 "", output::standard_only);
    ASSERT_EQ(r.status, 0) << r.out;
    auto items = nlohmann::json::parse(r.out)["items"];
    EXPECT_EQ(items["bow-triple"]["upgrade"], 3);
    for (const char* chosen : {"bow-triple", "castle_stone", "guard_knight"})
        EXPECT_TRUE(items[chosen]["selected"].get<bool>()) << chosen;
    // Choosing an item puts out the plain one of its kind: with bow-triple selected, bow no longer
    // is, and the same goes for the castle and the guard.
    for (const char* left : {"bow", "castle", "guard"})
        EXPECT_FALSE(items[left]["selected"].get<bool>()) << left;
    // The same folder is used again without --item, so anything the first run had saved of its kit
    // would show up here.
    auto again = run("--headless --level 1 --seconds 1 --report - --data-dir " + data.string(), "",
                     output::standard_only);
    ASSERT_EQ(again.status, 0) << again.out;
    auto saved = nlohmann::json::parse(again.out)["items"];
    EXPECT_EQ(saved["bow-triple"]["count"], 0) << "nothing of the kit is saved";
    EXPECT_TRUE(saved["bow"]["selected"].get<bool>());
    // The upgrade after the colon must be a number in the item's own range. castle_stone is
    // accepted above without one, but castle_stone:1 is refused.
    for (const char* bad : {"bow:x", "bow:-1", "bow:7", "bow:", "castle_stone:1"}) {
        auto b = run(std::string("--headless --level 1 --item ") + bad);
        EXPECT_EQ(b.status, 2) << bad;
        EXPECT_NE(b.out.find("arrowkeep: "), std::string::npos) << bad << ": " << b.out;
    }
    fs::remove_all(data);
}

TEST(program, the_asset_check_passes_on_the_shipped_assets_and_fails_on_bad_ones) {
    auto good = run("--check-assets");
    EXPECT_EQ(good.status, 0) << good.out;

    fs::path dir = temp_dir("badassets");
    // The whole shipped tree is copied, so the two files added below are the only faults and the
    // count at the end can be exact.
    fs::copy(fs::path(ARROWKEEP_SOURCE_DIR) / "assets", dir / "assets",
             fs::copy_options::recursive);
    // One file breaks off in the middle of its JSON and is reported with a line number. The other
    // is well-formed but names an unknown component, and is reported with the path to the value
    // inside it. Each stream is a temporary that closes at the end of its statement, so both files
    // are complete before the check runs.
    std::ofstream(dir / "assets" / "scenes" / "broken.json") << "{\"objects\": [";
    std::ofstream(dir / "assets" / "scenes" / "odd.json")
        << R"({"objects": [{"name": "x", "components": [{"type": "no_such_kind"}]}]})";
    auto bad = run("--check-assets", "ARROWKEEP_ASSETS=" + (dir / "assets").string());
    EXPECT_NE(bad.status, 0);
    EXPECT_NE(bad.out.find("assets/scenes/broken.json:1:"), std::string::npos) << bad.out;
    EXPECT_NE(
        bad.out.find("assets/scenes/odd.json: /objects/0/components/0/type: unknown component"),
        std::string::npos)
        << bad.out;
    // The count shows that the check goes on after the first bad file and that nothing else in the
    // copy is reported.
    EXPECT_NE(bad.out.find("2 faults found"), std::string::npos) << bad.out;
    fs::remove_all(dir);
}

// The program installs the player's control and the pooled sound itself; whatever else is
// not built in yet is named, by the asset check and in the log of a verbose run.
TEST(program, the_services_on_their_null_implementation_are_named) {
    for (const char* args : {"--check-assets", "--headless --seconds 0.1 --verbose"}) {
        auto r = run(args);
        auto at = r.out.find("services on their null implementation:");
        // This has to stop the test: with no match, substr would be given a position past the end
        // and throw.
        ASSERT_NE(at, std::string::npos) << args << ": " << r.out;
        // Only this one line is searched, as the words player and sound may well stand elsewhere
        // in the output. If no newline follows, the length is huge and substr takes the rest.
        std::string line = r.out.substr(at, r.out.find('\n', at) - at);
        EXPECT_EQ(line.find("player"), std::string::npos) << line;
        EXPECT_EQ(line.find("sound"), std::string::npos) << line;
    }
}

// The log's notes are for developers: a run that goes as it should says nothing on standard
// error, whatever it is asked to do, and --verbose shows the notes.
TEST(program, a_normal_run_keeps_standard_error_quiet) {
    fs::path dir = temp_dir("quiet");
    for (const std::string& args :
         {std::string("--headless --seconds 1"), std::string("--headless --level 1 --autoplay"),
          "--headless --scene spells_preview --item bow-fire:2 --screenshot " +
              (dir / "shot.png").string() + "@0.5",
          "--headless --open market --seconds 0.5 --report " + (dir / "r.json").string()}) {
        // Here r.out holds standard error alone, so an empty string means a quiet run, even when
        // the run wrote files or a screenshot.
        auto r = run(args, "", output::errors_only);
        EXPECT_EQ(r.status, 0) << args;
        EXPECT_EQ(r.out, "") << args;
    }
    // The same stream must carry the notes when they are asked for, which also shows that the
    // empty strings above come from a quiet program and not from a stream that was never read.
    auto verbose = run("--headless --seconds 0.1 --verbose", "", output::errors_only);
    EXPECT_EQ(verbose.status, 0);
    EXPECT_NE(verbose.out.find("[info] "), std::string::npos) << verbose.out;
    fs::remove_all(dir);
}

// What the run writes is checked as it is written: a write that fails is an error, never a
// run reported as done.
TEST(program, an_output_that_cannot_be_written_fails_the_run) {
    struct row {
        std::string args, says;
    };
    // /dev/full can be opened like any file, but each write to it fails as on a full disk. Trying
    // the path at the start therefore finds nothing wrong, and the error can come only from the
    // writing itself.
    const row rows[] = {
        {"--headless --screenshot /dev/full@0.1", "cannot write /dev/full"},
        {"--headless --seconds 0.1 --report /dev/full", "cannot write the report to \"/dev/full\""},
    };
    for (const auto& r : rows) {
        auto got = run(r.args, "", output::errors_only);
        EXPECT_EQ(got.status, 1) << r.args << ": " << got.out;
        EXPECT_NE(got.out.find(r.says), std::string::npos) << r.args << ": " << got.out;
    }
    // Standard output itself full: its error goes where the report did not.
    auto full = run("--headless --seconds 0.1 --report - >/dev/full", "", output::standard_only);
    EXPECT_EQ(full.status, 1);
}

// A report small enough to wait in the file's buffer meets the full disk only at the close.
TEST(report_file, a_report_that_never_reaches_the_disk_is_an_error) {
    std::string error;
    EXPECT_FALSE(app::write_report({{"seed", 1}}, "/dev/full", error));
    EXPECT_NE(error.find("cannot write the report to \"/dev/full\""), std::string::npos) << error;
    fs::path dir = temp_dir("report-file");
    // The text of the failed write is still in the string; cleared, it cannot be printed as the
    // reason if the next write fails.
    error.clear();
    ASSERT_TRUE(app::write_report({{"seed", 1}}, (dir / "r.json").string(), error)) << error;
    std::ifstream in(dir / "r.json");
    EXPECT_EQ(nlohmann::json::parse(in), nlohmann::json({{"seed", 1}}));
    fs::remove_all(dir);
}

// Each comparison adds 0 or 1, so files of another kind in the folder are not counted. The count
// is also the highest level number only while the levels are numbered from 1 without a gap, which
// the test below relies on.
int shipped_levels() {
    int n = 0;
    for (auto& e : fs::directory_iterator(fs::path(ARROWKEEP_SOURCE_DIR) / "assets" / "lvls"))
        n += e.path().extension() == ".json";
    return n;
}

TEST(program, a_run_that_cannot_start_says_why_in_one_line_and_fails) {
    fs::path dir = temp_dir("refused");
    // This one byte is checked again at the end. It stands in the way where a folder is wanted,
    // and no refused run may overwrite it.
    std::ofstream(dir / "a-file") << "x";
    fs::create_directories(dir / "empty");
    const std::string no_assets = "ARROWKEEP_ASSETS=" + (dir / "empty").string();
    const std::string beyond = std::to_string(shipped_levels() + 1);
    struct row {
        std::string args, env, says;
        int status;
    };
    // Status 2 is for arguments that name something the program does not have, 1 for surroundings
    // that fail it: no assets, an unusable data folder or an output path that cannot be written.
    // The file ../lvls/1.json does exist, so those rows show that a scene or test level name
    // cannot lead out of its own folder. The screenshots at @0 are due at once, so a run that had
    // started would leave one behind.
    const row rows[] = {
        {"--headless --level " + beyond, "", "--level " + beyond + ": there are", 2},
        {"--headless --level 99999", "", "--level 99999: there are", 2},
        {"--headless --scene nope", "", "no scene \"nope\"", 2},
        {"--headless --scene ../lvls/1", "", "no scene \"../lvls/1\"", 2},
        {"--headless --test-level nope", "", "no test level \"nope\"", 2},
        {"--headless --test-level ../lvls/1", "", "no test level \"../lvls/1\"", 2},
        {"--headless --test-level .", "", "no test level \".\"", 2},
        {"--headless --level 1", no_assets, "no assets at", 1},
        {"--check-assets", no_assets, "no assets at", 1},
        {"--headless --data-dir " + (dir / "a-file").string(), "", "as the data folder", 1},
        {"--headless --data-dir " + (dir / "a-file" / "sub").string(), "", "as the data folder", 1},
        // An output that cannot be written is found before the run, which would be played for
        // nothing: neither the screenshot nor the report of that run is written.
        {"--headless --report " + (dir / "no" / "r.json").string() + " --screenshot " +
             (dir / "shot.png").string() + "@0",
         "", "cannot write the report to", 1},
        {"--headless --report " + dir.string() + " --screenshot " + (dir / "shot.png").string() +
             "@0",
         "", "cannot write the report to", 1},
        {"--headless --screenshot " + (dir / "no" / "s.png").string() + " --report " +
             (dir / "r.json").string(),
         "", "cannot write the screenshot to", 1},
        {"--headless --screenshot " + (dir / "a-file" / "s.png").string() + " --report " +
             (dir / "r.json").string(),
         "", "cannot write the screenshot to", 1},
        // Tried at start, the outputs leave nothing behind when the run then fails.
        {"--headless --level 1 --item bow-nothing --report " + (dir / "r.json").string() +
             " --screenshot " + (dir / "shot.png").string(),
         "", "no catalogue item", 2},
    };
    for (const auto& r : rows) {
        auto got = run(r.args, r.env);
        EXPECT_EQ(got.status, r.status) << r.args << ": " << got.out;
        EXPECT_EQ(std::count(got.out.begin(), got.out.end(), '\n'), 1) << r.args << ": " << got.out;
        EXPECT_EQ(got.out.rfind("arrowkeep: ", 0), 0u) << got.out;
        EXPECT_NE(got.out.find(r.says), std::string::npos) << got.out;
    }
    // Neither taking the file for a data folder nor for the parent of a screenshot may have
    // changed it.
    EXPECT_EQ(fs::file_size(dir / "a-file"), 1u);
    // The folder "no" is in the list because a missing parent folder must be reported, not
    // created.
    for (const char* left : {"shot.png", "r.json", "no"})
        EXPECT_FALSE(fs::exists(dir / left)) << left;
    fs::remove_all(dir);
}

TEST(program, a_copy_outside_the_source_tree_still_plays_the_assets_it_was_built_with) {
    fs::path dir = temp_dir("elsewhere");
    // The copy has no assets beside it and is started from the root folder, so neither its own
    // place nor the working folder can lead it to them.
    fs::copy_file(ARROWKEEP_BINARY, dir / "arrowkeep");
    auto r = test_support::run_program("--headless --level 1 --autoplay --report -", "cd / &&",
                                       output::standard_only, (dir / "arrowkeep").string());
    ASSERT_EQ(r.status, 0) << r.out;
    auto report = nlohmann::json::parse(r.out);
    EXPECT_EQ(report["result"], "win");
    EXPECT_EQ(report["errors"], 0);
    fs::remove_all(dir);
}

TEST(program, the_installed_program_runs_from_any_folder) {
    fs::path prefix = temp_dir("install");
    // This installs what the build folder already holds, so the program must have been built
    // before the test runs. The listing of installed files is thrown away to keep the test's
    // output short.
    const std::string install = std::string(ARROWKEEP_CMAKE) + " --install " + ARROWKEEP_BUILD_DIR +
                                " --prefix " + prefix.string() + " > /dev/null";
    ASSERT_EQ(std::system(install.c_str()), 0) << install;
    const std::string program = (prefix / "bin" / "arrowkeep").string();
    // Nothing points it at the source tree: it has only what was installed.
    const std::string env = "cd / && env -u ARROWKEEP_ASSETS";
    auto check = test_support::run_program("--check-assets", env, output::both, program);
    EXPECT_EQ(check.status, 0) << check.out;
    // The source tree is on this machine too, and a check of the assets there would also pass. The
    // folder named in the output shows that the installed ones were read.
    EXPECT_NE(check.out.find((prefix / "share" / "arrowkeep" / "assets").string()),
              std::string::npos)
        << check.out;
    auto r = test_support::run_program("--headless --level 1 --autoplay --report -", env,
                                       output::standard_only, program);
    ASSERT_EQ(r.status, 0) << r.out;
    auto report = nlohmann::json::parse(r.out);
    EXPECT_EQ(report["result"], "win");
    EXPECT_EQ(report["errors"], 0);
    fs::remove_all(prefix);
}

TEST(options, parse_the_documented_forms) {
    std::string error;
    // Values are given both as the next word and after an equals sign, as in --level 3 and
    // --seconds=2.5, and both must work in one command line.
    auto o = app::parse({"--headless", "--level", "3", "--seconds=2.5", "--seed", "9", "--autoplay",
                         "--screenshot", "shot.png@4", "--report", "-"},
                        error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->level, 3);
    EXPECT_DOUBLE_EQ(*o->seconds, 2.5);
    EXPECT_EQ(o->seed, 9u);
    // A bare --autoplay stands for a skill of 0.8; the word after it is read as the next option,
    // not as its value.
    EXPECT_FLOAT_EQ(*o->autoplay, 0.8f);
    // The screenshot argument is split at the @: the file name before it, the time in seconds
    // after it.
    EXPECT_EQ(o->screenshot, "shot.png");
    EXPECT_DOUBLE_EQ(o->screenshot_at, 4);
    EXPECT_EQ(o->report, "-");
    auto sized = app::parse({"--size", "1600x720"}, error);
    ASSERT_TRUE(sized) << error;
    EXPECT_EQ(sized->width, 1600);
    EXPECT_EQ(sized->height, 720);
    auto skill = app::parse({"--autoplay=0.3"}, error);
    // The check has to stop the test, since the next line reads through the result.
    ASSERT_TRUE(skill);
    EXPECT_FLOAT_EQ(*skill->autoplay, 0.3f);
    for (const char* ads : {"all", "none"}) {
        auto offers = app::parse({"--autoplay", "--autoplay-ads", ads}, error);
        ASSERT_TRUE(offers) << error;
        EXPECT_EQ(offers->autoplay_ads, ads);
    }
}

}  // namespace
