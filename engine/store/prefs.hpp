#pragma once
// The player's saved numbers (gold, unlocked levels, settings), kept in one SQLite file.
//
// The values in memory are the truth for reads, so a get never touches the disk. A set is
// committed at once when the file is free, so a crash or a killed process loses nothing
// already set; when it is not (another program holds a lock, the disk is full), the change
// is kept and a thread of the store's own retries it until it lands, and the frame that set
// it never waits. A `transaction` makes every change made while it lives one commit, so a
// purchase is never saved half done. Folding the journal back into the file also happens on
// that thread. One program at a time uses a data folder: a second one plays with what the
// folder holds in memory and says so.
//
// A store whose bytes are damaged is moved aside and replaced by a fresh one; one that
// cannot be opened or written for any other reason (permissions, say) is left untouched and
// play goes on in memory with what could be read from it. No store error ever stops the
// game: it is logged in one line and play goes on.
//
// Not thread-safe: the game reads and writes its prefs from the main thread only.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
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
    // before is saved (see close) and dropped. A damaged store is renamed to
    // "<file>.corrupt-<time>" (with its -wal and -shm) and a fresh one takes its place. A
    // store that cannot be opened or written otherwise, or whose folder another program's
    // store holds, stays as it is, and its values (where they could be read) are played with
    // in memory. Returns false, with an error logged, when no file could be used and the
    // store went back to memory.
    bool open(const std::filesystem::path& file);
    // Saves what is not saved yet (waiting at most about a second for a locked or full
    // file, and saying in one line what could not be saved), then goes back to an empty
    // in-memory store.
    void close();
    bool persistent() const;
    // The open file; empty while in memory.
    const std::filesystem::path& file() const;

    bool has(std::string_view key) const;
    std::int32_t get(std::string_view key, std::int32_t fallback = 0) const;
    void set(std::string_view key, std::int32_t value);
    void remove(std::string_view key);
    void clear();

    // Every set, remove and clear made while one lives (on any store, nested or not) is
    // committed together when the outermost one ends: a restart finds all of them or none.
    class transaction {
    public:
        explicit transaction(prefs& store = global());
        ~transaction();
        transaction(const transaction&) = delete;
        transaction& operator=(const transaction&) = delete;

    private:
        prefs& store_;
    };

    // How saving goes, for the game to show.
    enum class saving {
        in_memory,  // no file: nothing is saved
        saved,      // every change is in the file
        pending,    // some changes wait for their commit
        failing,    // saving fails (reason says why) and is retried; nothing is lost yet
    };
    struct save_status {
        saving state = saving::in_memory;
        std::size_t unsaved = 0;  // changes not in the file yet
        bool disk_full = false;
        std::string reason;  // why saving fails, while it does
    };
    save_status status() const;
    // Waits up to `bound` for every change to be in the file; true if it is.
    bool flush(std::chrono::milliseconds bound);

    // The instance the game uses, the current engine context's; in memory until the program
    // opens its file. Made on the main thread: a thread that opens it is handed it.
    static prefs& global();
    // $XDG_DATA_HOME/arrowkeep, else $HOME/.local/share/arrowkeep, else ./arrowkeep-data.
    static std::filesystem::path default_data_dir();

private:
    struct impl;
    std::unique_ptr<impl> impl_;
};

}  // namespace engine
