/*
 * Parses asset files on worker threads so that take() can hand them over ready. add() queues paths
 * and starts workers; each worker also queues the assets its file names, so the reading spreads
 * through references. The state is shared under one mutex, released while a file is read, and one
 * condition variable serves both workers and take().
 */
#include "engine/assets/reader_ahead.hpp"

#include <algorithm>
#include <system_error>

#include "engine/assets/paths.hpp"

namespace engine::assets_detail {

using nlohmann::json;

namespace {

// The strings of a document that name another asset file ("prefabs/ui/panel"): what reading
// it will most likely ask for next.
void named_assets(const json& j, const std::filesystem::path& root, std::vector<std::string>& out) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        // Cheap text tests come first, so the disk is asked only about strings shaped like a path.
        // "units/guard" passes, while "Press a/b" fails on its space.
        if (s.size() < 3 || s.size() > 120 || s.find('/') == std::string::npos ||
            s.find_first_of(" .:") != std::string::npos || !safe_path(s))
            return;
        std::error_code ec;
        if (std::filesystem::is_regular_file(root / (s + ".json"), ec)) out.push_back(s);
    } else if (j.is_structured()) {
        for (const json& v : j) named_assets(v, root, out);
    }
}

}  // namespace

void reader_ahead::reset() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    // Joined without the mutex, since a worker needs it to store its file and leave.
    for (std::thread& t : threads_) t.join();
    threads_.clear();
    std::lock_guard lock(mutex_);
    stopping_ = false;
    asked_.clear();
    // Cleared after the joins, because a worker finishing its file still adds to done_.
    done_.clear();
    running_ = 0;
}

void reader_ahead::add(const std::filesystem::path& root, const std::vector<std::string>& paths) {
    {
        std::lock_guard lock(mutex_);
        if (root != root_) {
            queue_.clear();
            asked_.clear();
            done_.clear();
            root_ = root;
        }
        for (const std::string& p : paths) queue_new(p);
        if (running_ == 0) {  // the threads there are have left their loops
            // Joining under the mutex cannot deadlock here: each worker lowered running_ as its
            // last act under the lock.
            for (std::thread& t : threads_) t.join();
            threads_.clear();
        }
        // hardware_concurrency() may return 0, which the clamp raises to 1; 12 gives 6, cut to 4.
        const std::size_t most =
            std::clamp<std::size_t>(std::thread::hardware_concurrency() / 2, 1, max_threads);
        while (running_ < most && running_ < queue_.size()) {
            ++running_;
            threads_.emplace_back([this] { work(); });
        }
    }
    wake_.notify_all();
}

std::optional<asset_file> reader_ahead::take(std::string_view path) {
    std::unique_lock lock(mutex_);
    auto queued = std::find(queue_.begin(), queue_.end(), path);
    if (queued != queue_.end()) {  // not begun: this thread reads it itself
        queue_.erase(queued);
        return std::nullopt;
    }
    if (!busy_.count(path) && !done_.count(path)) return std::nullopt;
    // The path is being read or done, so the wait ends once its worker stores it.
    wake_.wait(lock, [&] { return done_.count(path) > 0; });
    auto it = done_.find(path);
    asset_file out = std::move(it->second);
    done_.erase(it);
    return out;
}

void reader_ahead::queue_new(const std::string& path) {
    if (asked_.insert(path).second) queue_.push_back(path);
}

void reader_ahead::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // An idle worker stays while another is reading, since that file may name more. With
        // nothing queued or being read, it leaves.
        wake_.wait(lock, [&] { return stopping_ || !queue_.empty() || busy_.empty(); });
        if (stopping_ || queue_.empty()) {
            --running_;
            return;
        }
        std::string path = std::move(queue_.front());
        queue_.pop_front();
        busy_.insert(path);
        // Copied under the lock because add() may change root_ during the read.
        const std::filesystem::path root = root_;
        lock.unlock();
        asset_file file = read_asset(root, path);
        std::vector<std::string> named;
        if (file.fault.empty()) named_assets(file.doc, root, named);
        lock.lock();
        busy_.erase(path);
        done_.emplace(std::move(path), std::move(file));
        for (const std::string& n : named) queue_new(n);
        // Wakes all, as a single wake-up could reach a worker instead of the thread waiting in
        // take().
        wake_.notify_all();
    }
}

}  // namespace engine::assets_detail
