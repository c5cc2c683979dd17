#include "engine/audio/audio.hpp"

#include "engine/audio/backend.hpp"

namespace engine::audio {
namespace {

// Never destroyed at exit: the device is closed by close(), in an order the program controls.
std::unique_ptr<backend>& slot() {
    static auto* b = new std::unique_ptr<backend>();
    return *b;
}

}  // namespace

std::uint32_t next_stamp() {
    static std::uint32_t stamp = 0;
    return ++stamp;
}

backend& current() {
    auto& b = slot();
    if (!b) b = make_silent_backend();
    return *b;
}

void use_silent_backend() {
    auto& b = slot();
    b.reset();  // the device closes before anything else starts
    b = make_silent_backend();
}

bool open_device() {
    auto& b = slot();
    b.reset();
    b = make_device_backend();
    if (b) return true;
    b = make_silent_backend();
    return false;
}

void close() { use_silent_backend(); }

bool silent() { return current().silent(); }

int sample_rate() { return current().sample_rate(); }

}  // namespace engine::audio
