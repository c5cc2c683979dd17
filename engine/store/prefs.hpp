#pragma once
// The player's saved numbers (gold, unlocked levels, settings), kept in one SQLite file.
// Every set is committed before it returns, so a crash or a killed process loses nothing
// already set; folding the journal back into the file happens on a thread of its own, so a
// set never waits for it. A store whose bytes are damaged is moved aside and replaced by a
// fresh one; one that cannot be opened or written for any other reason (permissions, say)
// is left untouched and play goes on in memory with what could be read from it. No store
// error ever stops the game: it is logged in one line and play goes on.
//
// Not thread-safe: the game reads and writes its prefs from the main thread only.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

namespace engine {

class prefs {
public:
    // Starts in memory, so code that runs before the data folder is known still works.
    prefs();
    explicit prefs(const std::filesystem::path& file);
    ~prefs();
    prefs(const prefs&) = delete;
    prefs& operator=(const prefs&) = delete;

    // Switches to the store in `file`, creating it and its folder if needed; what was held
    // before is dropped. A damaged store is renamed to "<file>.corrupt-<time>" (with its
    // -wal and -shm) and a fresh one takes its place. A store that cannot be opened or
    // written otherwise stays as it is, and its values (where it could be read) are played
    // with in memory. Returns false, with an error logged, when no file could be used and
    // the store went back to memory.
    bool open(const std::filesystem::path& file);
    // Back to an empty in-memory store.
    void close();
    bool persistent() const;
    // The open file; empty while in memory.
    const std::filesystem::path& file() const;

    bool has(std::string_view key) const;
    std::int32_t get(std::string_view key, std::int32_t fallback = 0) const;
    void set(std::string_view key, std::int32_t value);
    void remove(std::string_view key);
    void clear();

    // The instance the game uses; in memory until the program opens its file.
    static prefs& global();
    // $XDG_DATA_HOME/arrowkeep, else $HOME/.local/share/arrowkeep, else ./arrowkeep-data.
    static std::filesystem::path default_data_dir();

private:
    struct impl;
    std::unique_ptr<impl> impl_;
};

}  // namespace engine
