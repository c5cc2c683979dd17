#pragma once
// The asset database. Assets are JSON files under the asset root, named by path without the
// extension: "units/swordm" is <root>/units/swordm.json. Each is read once and shared.
// Faults are logged as "<file>: <JSON location>: <what is wrong>" and never crash the game.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class prefab;
class scene;
class object;

namespace assets {

// Where assets are read from. By default: $ARROWKEEP_ASSETS, else the installed assets
// (<prefix>/share/arrowkeep/assets for <prefix>/bin/arrowkeep), else the first "assets"
// folder found beside the program or above the working directory.
void set_root(const std::filesystem::path& root);
const std::filesystem::path& root();
std::filesystem::path file_of(std::string_view path);

bool exists(std::string_view path);
// The number of assets directly in a folder, and their paths in natural order
// ("lvls/2" before "lvls/10").
int count(std::string_view folder);
std::vector<std::string> list(std::string_view folder);

// A data record: the parsed JSON, or nullptr (with the fault logged) if missing or bad.
const nlohmann::json* record(std::string_view path);

// Starts reading and parsing these records ("units/guard"), every record of these folders
// ("items/") and every record their strings name, on threads of their own, so that `record`
// finds them parsed (or waits for the one being parsed). A file it was not asked for, or has
// not begun, `record` reads itself; faults are logged by `record` as ever. Missing paths are
// left out. `clear_cache` and `set_root` stop it.
void read_ahead(const std::vector<std::string>& paths);
// A prefab: an object tree built from the asset. nullptr (fault logged) if it cannot load.
std::shared_ptr<const prefab> load_prefab(std::string_view path);
// Builds every object of a scene asset ({"objects": [...]}) into `target`.
bool load_scene(std::string_view path, scene& target);
// Starts building a scene's objects (as a template, nothing wakes) on a thread of its own,
// for the next load_scene of the same path, which waits for it and copies it in: a window
// comes up meanwhile. Until wait_for_scene_ahead or load_scene returns, the caller builds,
// copies and destroys no objects and loads no assets.
void build_scene_ahead(std::string_view path);
void wait_for_scene_ahead();

// Forgets everything loaded (tests and the asset check use this).
void clear_cache();
// Counts the times the database has forgotten what it loaded (clear_cache, set_root). Within
// one count a path's record is the one parsed object, so a copy made from it is up to date
// for as long as the count stands; a new count may parse a rewritten file at the old address.
std::uint64_t generation();

// Modules that own an asset kind check it here: every asset whose path starts with `prefix`
// is handed to `check`, which reports faults through the log. Assets under no prefix are
// checked as prefabs when they look like one, else only parsed. Of the prefixes a path starts
// with, the longest decides; every check added under it runs, in the order added. Adding a
// check again under the same prefix and `name` replaces the earlier one, so a module that
// registers twice checks once; a second module checks the same assets under a name of its own.
using checker = std::function<void(std::string_view path)>;
void add_checker(std::string prefix, checker check, std::string name = "");
// Checks one asset the way check_all does, reporting through the log.
void check(std::string_view path);
// Loads every asset under the root and returns how many errors were logged while doing it.
int check_all();

}  // namespace assets

// Where the fault is: the asset's file and the JSON location being read. Component field
// readers report through it.
class load_context {
public:
    explicit load_context(std::string file) : file_(std::move(file)) {}
    const std::string& file() const { return file_; }
    std::string pointer;  // JSON pointer of what is being read, e.g. "/components/0/speed"
    void error(std::string_view message) const;
    void error_at(std::string_view sub_pointer, std::string_view message) const;
    int errors() const { return errors_; }

private:
    std::string file_;
    mutable int errors_ = 0;
};

}  // namespace engine
