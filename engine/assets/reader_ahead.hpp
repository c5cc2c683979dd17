#pragma once
// Internal to the assets module: reads and parses asset files on threads of its own, with
// every asset file they name, ahead of the records asked for: the main thread then finds them
// parsed. What it reads and how faults are logged do not change; only when the parsing
// happens.
//
// The threads touch nothing but the reader itself and the files: each is handed the root it
// reads under and hands back what it read (`asset_file`), so a thread never reaches the
// database, the log or the context. A path is read at most once per root: the main thread
// either finds it still queued and reads it itself, or waits for the thread reading it, or
// takes what was read.

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/assets/asset_file.hpp"

namespace engine::assets_detail {

class reader_ahead {
public:
    reader_ahead() = default;
    reader_ahead(const reader_ahead&) = delete;
    reader_ahead& operator=(const reader_ahead&) = delete;
    ~reader_ahead() { reset(); }

    // Stops reading, waits for the files being read, and forgets all.
    void reset();
    // Reads `paths` under `root`, and what they name, on up to four threads. A new root
    // forgets what was asked under the old one.
    void add(const std::filesystem::path& root, const std::vector<std::string>& paths);
    // The file read ahead, waiting for it if it is being read; nothing if it was not asked
    // for, has not begun (it is then no longer queued: the caller reads it) or has been taken
    // already.
    std::optional<asset_file> take(std::string_view path);

private:
    static constexpr std::size_t max_threads = 4;

    void queue_new(const std::string& path);
    void work();

    // All under mutex_.
    std::filesystem::path root_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::string> queue_;                        // asked for, not begun
    std::set<std::string, std::less<>> asked_;             // every path queued under this root
    std::set<std::string, std::less<>> busy_;              // being read now
    std::map<std::string, asset_file, std::less<>> done_;  // read, not taken yet
    std::vector<std::thread> threads_;
    std::size_t running_ = 0;  // threads still in their loop
    bool stopping_ = false;
};

}  // namespace engine::assets_detail
