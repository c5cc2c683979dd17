// Opening a store file as the game does at start: whatever bytes the file (and its WAL)
// hold, the store opens, sets aside or refuses it, reads and writes a few keys and closes,
// without crashing, hanging or leaking. Input: two bytes giving the file's length, the file,
// then the WAL.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/log/log.hpp"
#include "engine/store/prefs.hpp"

namespace {

namespace fs = std::filesystem;

class quiet final : public engine::log_sink {
public:
    void write(const engine::log_entry&) override {}
};

fs::path dir;

void write_all(const fs::path& p, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static quiet sink;
    engine::log::set_sink(&sink);
    dir = fs::temp_directory_path() / ("arrowkeep-fuzz-store-" + std::to_string(::getpid()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    std::size_t main_size = std::min<std::size_t>(size - 2, data[0] | (data[1] << 8));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "prefs.sqlite";
    write_all(file, data + 2, main_size);
    if (size - 2 > main_size) {
        fs::path wal = file;
        wal += "-wal";
        write_all(wal, data + 2 + main_size, size - 2 - main_size);
    }
    {
        engine::prefs store;
        store.open(file);
        const std::int32_t gold = store.get("gold", 0);
        store.has("lvl3stars");
        store.set("gold", gold + 1);
        store.remove("sound");
        store.set("kills", 7);
        store.get("kills");
    }
    return 0;
}
