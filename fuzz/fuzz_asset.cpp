// Reading one asset as the program does. The first byte picks where the asset sits (and so
// which checks apply to it), the rest is its JSON: it is parsed, merged with whatever it
// extends, built as a prefab or scene and put through the asset check. Faults may be logged;
// nothing may crash, hang or leak.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "contracts/asset_source.hpp"
#include "engine/assets/assets.hpp"
#include "engine/log/log.hpp"
#include "engine/media/register.hpp"
#include "program/program.hpp"

namespace {

namespace fs = std::filesystem;

// Logging every fault of every input would be most of the work.
class quiet final : public engine::log_sink {
public:
    void write(const engine::log_entry&) override {}
};

fs::path root;

// Where an input is placed: a new asset in each folder, or one of the records the game reads
// by name (restored after each input).
const char* const places[] = {"units/fuzzed",  "weabons/fuzzed", "effects/fuzzed", "prefabs/fuzzed",
                              "scenes/fuzzed", "lvls/fuzzed",    "items/fuzzed",   "clips/fuzzed",
                              "sounds/fuzzed", "info",           "meta",           "weabons/arrow"};

std::string read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void write_all(const fs::path& p, const char* data, std::size_t size) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static quiet sink;
    engine::log::set_sink(&sink);
    root = fs::temp_directory_path() / ("arrowkeep-fuzz-asset-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::copy(fs::path(ARROWKEEP_SOURCE_DIR) / "assets", root, fs::copy_options::recursive);
    engine::assets::set_root(root);
    engine::register_media_components();
    game::register_components();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string place = places[data[0] % std::size(places)];
    const fs::path file = root / (place + ".json");
    const bool shipped = fs::exists(file);
    const std::string original = shipped ? read_all(file) : std::string();
    write_all(file, reinterpret_cast<const char*>(data + 1), size - 1);

    engine::assets::clear_cache();
    engine::assets::check(place);
    engine::assets::load_prefab(place);
    // Everything the input was read into goes with it: the database's records and prefabs
    // (the prefab library frees their trees at once) and the copies of the configuration
    // records read from them, so a long run keeps no more than a short one.
    engine::assets::clear_cache();
    game::release_replaced_records();

    if (shipped)
        write_all(file, original.data(), original.size());
    else
        fs::remove(file);
    return 0;
}
