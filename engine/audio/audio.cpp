#include "engine/audio/audio.hpp"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "engine/audio/backend.hpp"
#include "engine/log/log.hpp"

namespace engine::audio {
namespace {

// Never destroyed at exit: the device is closed by close(), in an order the program controls.
std::unique_ptr<backend>& slot() {
    static auto* b = new std::unique_ptr<backend>();
    return *b;
}

// A device being opened on its own thread. The main thread takes the result over at its next
// use of sound once `done` is set; until then the silent backend serves.
struct opening_state {
    std::thread worker;
    std::atomic<bool> done{false};
    std::unique_ptr<backend> result;
    std::string failure;
    double seconds = 0;
};
opening_state& pending() {
    static auto* p = new opening_state();
    return *p;
}
double last_open_seconds = 0;

// Waits for a background opening (if any) and installs what it made.
void finish_opening(bool install) {
    opening_state& p = pending();
    if (!p.worker.joinable()) return;
    p.worker.join();
    last_open_seconds = p.seconds;
    if (!p.failure.empty()) log::warning(p.failure);
    p.failure.clear();
    if (install && p.result) {
        slot().reset();
        slot() = std::move(p.result);
    }
    p.result.reset();
    p.done = false;
}

}  // namespace

// One count for the process, as the backend is the process's (see slot()): a stamp never
// comes back while a voice of an earlier backend may still be held. The device thread takes
// one for the backend it opens.
std::uint32_t next_stamp() {
    static std::atomic<std::uint32_t> stamp{0};
    return stamp.fetch_add(1, std::memory_order_relaxed) + 1;
}

backend& current() {
    if (pending().done.load(std::memory_order_acquire)) finish_opening(true);
    auto& b = slot();
    if (!b) b = make_silent_backend();
    return *b;
}

void use_silent_backend() {
    finish_opening(false);
    auto& b = slot();
    b.reset();  // the device closes before anything else starts
    b = make_silent_backend();
}

bool open_device() {
    finish_opening(false);
    auto& b = slot();
    b.reset();
    auto began = std::chrono::steady_clock::now();
    b = make_device_backend();
    last_open_seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    if (b) return true;
    b = make_silent_backend();
    return false;
}

void open_device_in_background() {
    finish_opening(false);
    auto& b = slot();
    b.reset();
    b = make_silent_backend();
    opening_state& p = pending();
    p.worker = std::thread([&p] {
        auto began = std::chrono::steady_clock::now();
        p.result = make_device_backend(&p.failure);
        release_thread_state();
        p.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        p.done.store(true, std::memory_order_release);
    });
}

bool opening() { return pending().worker.joinable() && !pending().done.load(); }

double open_seconds() { return last_open_seconds; }

void close() { use_silent_backend(); }

bool silent() { return current().silent(); }

int sample_rate() { return current().sample_rate(); }

}  // namespace engine::audio
