#pragma once
// Internal to the assets module: what the asset database keeps for one run, a part of the
// engine's context (`engine::context::current().part<database>()`). A new context starts with
// no root chosen and nothing read. The public functions of engine/assets/assets.hpp work on
// the current context's; the reader threads and the scene built ahead are handed theirs.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/assets.hpp"
#include "engine/assets/reader_ahead.hpp"
#include "engine/assets/scene_ahead.hpp"

namespace engine::assets_detail {

struct database {
    // Where assets are read from; found on first use unless set.
    const std::filesystem::path& root();
    void set_root(const std::filesystem::path& r);
    bool exists(std::string_view path);
    std::vector<std::string> list(std::string_view folder);
    // The parsed record, read once (or taken from the reader), or null with the fault logged
    // the first time it is asked for.
    const nlohmann::json* record(std::string_view path);
    std::shared_ptr<const prefab> load_prefab(std::string_view path);
    // Waits for the scene and the files being read ahead and forgets every record and prefab.
    void forget();

    // NOLINTNEXTLINE(bugprone-exception-escape): the JSON member's destructor frees, never throws
    struct record_entry {
        nlohmann::json doc;
        bool ok = false;
    };
    struct named_checker {
        std::string prefix, name;
        assets::checker check;
    };

    std::filesystem::path root_path;
    bool root_set = false;
    // Every path asked for, parsed or not (a fault is logged once).
    std::map<std::string, record_entry, std::less<>> records;
    std::map<std::string, std::shared_ptr<const prefab>, std::less<>> prefabs;
    std::set<std::string, std::less<>> loading;  // prefabs being built, to catch cycles
    std::vector<named_checker> checkers;
    std::uint64_t generation = 0;  // times forgotten
    reader_ahead reader;
    // Last, so that it goes first: a scene being built still reads the records.
    scene_ahead scene;
};

// The current context's database.
database& db();

}  // namespace engine::assets_detail
