#include "engine/core/main_thread.hpp"

#include <atomic>
#include <thread>

namespace engine::main_thread {
namespace {

const std::thread::id& main_id() {
    static const std::thread::id id = std::this_thread::get_id();
    return id;
}

std::atomic<std::thread::id>& owner() {
    static std::atomic<std::thread::id> o{main_id()};
    return o;
}

// Static initialisation runs on the main thread: the main thread is known before any other
// starts.
[[maybe_unused]] const bool known = (owner(), true);

}  // namespace

bool owns_objects() {
    return owner().load(std::memory_order_acquire) == std::this_thread::get_id();
}

void hand_away() { owner().store(std::thread::id(), std::memory_order_release); }

held_here::held_here() { owner().store(std::this_thread::get_id(), std::memory_order_release); }

held_here::~held_here() { owner().store(main_id(), std::memory_order_release); }

}  // namespace engine::main_thread
