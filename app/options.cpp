/*
 * Turns the command line into an options value and finds out whether a run with it can begin.
 * parse works on the text alone, so whether a scene, level or folder exists is left to
 * cannot_start, which asks missing_assets and cannot_write for their part. The helpers at the top
 * judge a value as a whole, so one that is only half readable is refused, not cut short. Failures
 * are sentences for the user: parse puts them in error, the checks return them, and there an empty
 * string means that nothing is wrong.
 */
#include "app/options.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/assets/assets.hpp"

namespace app {
namespace {

// from_chars skips no spaces and takes no plus sign, and p must reach the end: "12x" stops at the
// x and fails. Empty text and a number too large for T fail through ec, as does "-1" for an
// unsigned T.
template <class T>
bool number(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

// from_chars also reads "inf" and "nan", hence isfinite. On false, out may still have changed:
// "-3" is stored before its sign is tested.
bool seconds_value(const std::string& text, double& out) {
    return number(text, out) && std::isfinite(out) && out >= 0;
}

// Every entry of a comma-separated item list names an item: "bow,,castle" has an empty one.
bool item_list(const std::string& list) {
    std::size_t from = 0;
    for (;;) {
        auto comma = list.find(',', from);
        // Without a further comma, npos as the count takes the rest of the list. After a trailing
        // comma, as in "bow,", from equals the length, which substr accepts, giving the empty
        // entry that is refused.
        std::string entry = list.substr(from, comma == std::string::npos ? comma : comma - from);
        if (entry.empty() || entry[0] == ':') return false;
        if (comma == std::string::npos) return true;
        from = comma + 1;
    }
}

}  // namespace

// The defaults named in this text are written out by hand: 0.8 and test level 1 are set in parse,
// the size and scene in the options struct. Change them together.
const char* usage() {
    return "usage: arrowkeep [options]\n"
           "  --headless              no window and no sound device; runs as fast as it can\n"
           "  --level N               start level N at once (0 is the main menu)\n"
           "  --seconds S             stop after S seconds of game time\n"
           "  --seed N                seed of the game's random source\n"
           "  --data-dir DIR          where saved progress lives\n"
           "  --autoplay[=SKILL]      the built-in player plays (SKILL 0..1, default 0.8)\n"
           "  --autoplay-ads=all|none the built-in player takes every rewarded offer, or none\n"
           "  --screenshot FILE[@S]   write a PNG of the screen at S seconds (default: at the "
           "end)\n"
           "  --report FILE|-         write a JSON summary of the run\n"
           "  --timing                add wall-clock frame costs to the report\n"
           "  --size WxH              the window or screenshot size in pixels (default: "
           "1280x720)\n"
           "  --scene NAME            the scene asset to run (default: main)\n"
           "  --open SCREEN           open market, buy, upgrade, enemies or viewer at start\n"
           "  --item NAME[:STEPS],... use these catalogue items, so upgraded, for the run (never "
           "saved)\n"
           "  --test-level NAME       play assets/test_levels/NAME.json as level N of --level\n"
           "                          (default 1); saves nothing unless --data-dir is given\n"
           "  --check-assets          check every asset, report every fault, exit non-zero on any\n"
           "  --verbose               also print the log's notes for developers on standard "
           "error\n"
           "  --help                  this text\n";
}

// A repeated option overrides its earlier value. The options are handed out only once everything
// has passed, so no caller sees a half-filled set.
std::optional<options> parse(const std::vector<std::string>& args, std::string& error) {
    options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool has_inline = false;
        // Splits at the first "=", so "--report=a=b" gives the value "a=b".
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            has_inline = true;
        }
        // Fetches the value of the current option, moving i past it so that the loop does not read
        // it as an option. An inline value counts even when empty, so options that cannot use
        // empty text test for it themselves.
        auto take = [&](const char* what) -> bool {
            if (has_inline) return true;
            if (i + 1 >= args.size()) {
                error = arg + " needs " + what;
                return false;
            }
            value = args[++i];
            return true;
        };
        // Picks the field to set, or null when the argument is not a plain switch. A value is
        // refused because "--headless=no" would otherwise turn the switch on.
        if (bool* flag = arg == "--help" || arg == "-h" ? &o.help
                         : arg == "--headless"          ? &o.headless
                         : arg == "--timing"            ? &o.timing
                         : arg == "--check-assets"      ? &o.check_assets
                         : arg == "--verbose"           ? &o.verbose
                                                        : nullptr) {
            if (has_inline) {
                error = arg + " takes no value, not \"" + value + "\"";
                return std::nullopt;
            }
            *flag = true;
        } else if (arg == "--seconds") {
            double s = 0;
            if (!take("a number of seconds")) return std::nullopt;
            if (!seconds_value(value, s)) {
                error = "--seconds needs a number of seconds, not \"" + value + "\"";
                return std::nullopt;
            }
            o.seconds = s;
        } else if (arg == "--seed") {
            unsigned long long s = 0;
            if (!take("a whole number")) return std::nullopt;
            if (!number(value, s)) {
                error = "--seed needs a whole number, not \"" + value + "\"";
                return std::nullopt;
            }
            o.seed = s;
        } else if (arg == "--level") {
            int n = 0;
            if (!take("a level number")) return std::nullopt;
            // 0 is a real choice, the menu; an optional left empty means that no level was named.
            if (!number(value, n) || n < 0) {
                error = "--level needs a level number, not \"" + value + "\"";
                return std::nullopt;
            }
            o.level = n;
        } else if (arg == "--data-dir") {
            if (!take("a folder")) return std::nullopt;
            // An empty data_dir means the user's own data folder, so an empty value given here
            // must not pass for that default.
            if (value.empty()) {
                error = "--data-dir needs a folder";
                return std::nullopt;
            }
            o.data_dir = value;
        } else if (arg == "--report") {
            if (!take("a file or -")) return std::nullopt;
            if (value.empty()) {
                error = "--report needs a file or -";
                return std::nullopt;
            }
            o.report = value;
        } else if (arg == "--open") {
            if (!take("a screen")) return std::nullopt;
            if (value != "market" && value != "buy" && value != "upgrade" && value != "enemies" &&
                value != "viewer") {
                error =
                    "--open needs market, buy, upgrade, enemies or viewer, not \"" + value + "\"";
                return std::nullopt;
            }
            o.open = value;
        } else if (arg == "--item") {
            if (!take("a catalogue item")) return std::nullopt;
            if (value.empty()) {
                error = "--item needs the name of a catalogue item";
                return std::nullopt;
            }
            if (!item_list(value)) {
                error =
                    "--item needs NAME or NAME:STEPS for each item, separated by commas, not \"" +
                    value + "\"";
                return std::nullopt;
            }
            o.item = value;
        } else if (arg == "--test-level") {
            if (!take("the name of a test level")) return std::nullopt;
            if (value.empty()) {
                error = "--test-level needs the name of a test level";
                return std::nullopt;
            }
            o.test_level = value;
        } else if (arg == "--scene") {
            if (!take("a scene name")) return std::nullopt;
            if (value.empty()) {
                error = "--scene needs a scene name";
                return std::nullopt;
            }
            o.scene = value;
        } else if (arg == "--screenshot") {
            if (!take("a file")) return std::nullopt;
            auto at = value.rfind('@');
            o.screenshot = value.substr(0, at);
            if (at != std::string::npos) {
                std::string when = value.substr(at + 1);
                if (!seconds_value(when, o.screenshot_at)) {
                    error = "--screenshot needs FILE or FILE@SECONDS, not \"" + value + "\"";
                    return std::nullopt;
                }
            }
            if (o.screenshot.empty()) {
                error = "--screenshot needs a file name";
                return std::nullopt;
            }
        } else if (arg == "--size") {
            if (!take("a size such as 1600x720")) return std::nullopt;
            auto x = value.find('x');
            int w = 0, h = 0;
            // The tests run left to right, so the ranges are judged only after both halves have
            // been read: "1280x720" has its x at 4 and gives 1280 and 720. A second x lands in the
            // height and fails there.
            if (x == std::string::npos || !number(value.substr(0, x), w) ||
                !number(value.substr(x + 1), h) || w < 160 || h < 90 || w > 8192 || h > 8192) {
                error = "--size needs WIDTHxHEIGHT from 160x90 to 8192x8192, not \"" + value + "\"";
                return std::nullopt;
            }
            o.width = w;
            o.height = h;
        } else if (arg == "--autoplay") {
            float skill = 0.8f;
            // The skill is read only after "=": in "--autoplay 0.5" the 0.5 is the next argument
            // and is refused as unknown. isfinite is needed for NaN, which is neither below 0 nor
            // above 1.
            if (has_inline &&
                (!number(value, skill) || !std::isfinite(skill) || skill < 0 || skill > 1)) {
                error = "--autoplay takes a skill from 0 to 1, not \"" + value + "\"";
                return std::nullopt;
            }
            o.autoplay = skill;
        } else if (arg == "--autoplay-ads") {
            if (!take("all or none")) return std::nullopt;
            if (value != "all" && value != "none") {
                error = "--autoplay-ads takes all or none, not \"" + value + "\"";
                return std::nullopt;
            }
            o.autoplay_ads = value;
        } else {
            error = "unknown option \"" + args[i] + "\" (see --help)";
            return std::nullopt;
        }
    }
    // Rules between options wait until all are read, so their order on the command line does not
    // matter.
    if (!o.autoplay_ads.empty() && !o.autoplay) {
        error = "--autoplay-ads says which offers the built-in player takes: it needs --autoplay";
        return std::nullopt;
    }
    if (!o.test_level.empty()) {
        // An empty optional does not equal 0, so this catches only an explicit "--level 0"; with
        // no level named, the line below settles on 1.
        if (o.level == 0) {
            error = "--test-level plays in place of a level from 1, not of the menu";
            return std::nullopt;
        }
        if (!o.level) o.level = 1;
    }
    return o;
}

std::string missing_assets() {
    const auto& root = engine::assets::root();
    std::error_code ec;
    if (std::filesystem::is_directory(root / "scenes", ec)) return {};
    return "no assets at \"" + root.string() +
           "\" (looked beside the program and above the working folder; set ARROWKEEP_ASSETS "
           "to the assets folder)";
}

std::string cannot_write(const std::string& file) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // symlink_status looks at the entry itself, so even a link whose target is gone counts as
    // existing and is left to access. The directory test follows links, so a link to a folder is
    // refused as a folder. If the status cannot be read, exists is false and open supplies the
    // reason.
    const fs::file_status status = fs::symlink_status(file, ec);
    if (fs::is_directory(fs::status(file, ec))) return std::strerror(EISDIR);
    if (fs::exists(status)) {
        // Left as it is until the run writes it: a device or pipe is asked only for leave.
        return ::access(file.c_str(), W_OK) == 0 ? std::string() : std::strerror(errno);
    }
    // O_EXCL makes open fail if the name has appeared since the test above, so the unlink below
    // removes only a file created here. A missing parent folder also shows up here.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return std::strerror(errno);
    ::close(fd);
    ::unlink(file.c_str());
    return {};
}

std::string cannot_start(const options& o, int& exit_code) {
    // The code is set ahead of each group of checks, so every return in it carries the right one:
    // 1 for trouble with the assets, folders or files, 2 for a scene or level that the options
    // name wrongly.
    exit_code = 1;
    if (auto missing = missing_assets(); !missing.empty()) return missing;
    exit_code = 2;
    if (!engine::assets::exists("scenes/" + o.scene))
        return "no scene \"" + o.scene + "\" in \"" + (engine::assets::root() / "scenes").string() +
               "\"";
    // Level files are the campaign; 0 is the menu.
    const int levels = engine::assets::count("lvls");
    if (o.level && *o.level > levels)
        return "--level " + std::to_string(*o.level) + ": there are " + std::to_string(levels) +
               " levels (1 to " + std::to_string(levels) + ", or 0 for the menu)";
    // Only a plain name: the file must be one of the test levels shipped with the assets.
    if (!o.test_level.empty() &&
        (o.test_level.find_first_of("/\\") != std::string::npos || o.test_level[0] == '.' ||
         !engine::assets::exists("test_levels/" + o.test_level)))
        return "--test-level: no test level \"" + o.test_level + "\" in \"" +
               (engine::assets::root() / "test_levels").string() + "\"";
    exit_code = 1;
    if (!o.data_dir.empty()) {
        // The folder is really made, and stays. That is why it comes after the scene and level
        // checks, which can still refuse the run, and before the file checks: with "--data-dir out
        // --report out/r.json" the report can be tried only once "out" exists.
        std::error_code ec;
        std::filesystem::create_directories(o.data_dir, ec);
        if (!ec && !std::filesystem::is_directory(o.data_dir, ec))
            ec = std::make_error_code(std::errc::not_a_directory);
        if (ec) return "cannot use \"" + o.data_dir + "\" as the data folder: " + ec.message();
    }
    // Found now, not after the whole run has been played for nothing.
    if (!o.report.empty() && o.report != "-")
        if (auto why = cannot_write(o.report); !why.empty())
            return "cannot write the report to \"" + o.report + "\": " + why;
    if (!o.screenshot.empty())
        if (auto why = cannot_write(o.screenshot); !why.empty())
            return "cannot write the screenshot to \"" + o.screenshot + "\": " + why;
    exit_code = 0;
    return {};
}

}  // namespace app
