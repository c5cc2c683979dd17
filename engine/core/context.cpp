#include "engine/core/context.hpp"

#include "engine/core/main_thread.hpp"
#include "engine/log/check.hpp"

namespace engine {

namespace {
std::atomic<std::size_t> kinds{0};
// The installed context; null while none is, when the process's own one serves.
std::atomic<context*> installed{nullptr};

context& process_context() {
    static context own;
    return own;
}
}  // namespace

std::size_t parts::next_id() {
    const std::size_t id = kinds.fetch_add(1);
    ARROWKEEP_CHECK(id < capacity, "more kinds of part than engine::parts can hold");
    return id < capacity ? id : capacity - 1;
}

void* parts::make(std::size_t id, maker m) {
    ARROWKEEP_CHECK(main_thread::owns_objects(),
                    "a part of the game's state is made off the thread that owns the objects");
    holder h = m();
    destroys_[id] = h.destroy;
    order_[made_++] = id;
    slots_[id].store(h.object, std::memory_order_release);
    return h.object;
}

parts::~parts() {
    // Newest first: a part made later may use one made before it as it goes. A part that
    // asks for a new one while it goes gets it destroyed in turn.
    while (made_ > 0) {
        const std::size_t id = order_[--made_];
        void* object = slots_[id].exchange(nullptr, std::memory_order_acq_rel);
        if (object) destroys_[id](object);
    }
}

context::~context() {
    if (installed.load() == this) installed.store(nullptr);
}

context& context::current() {
    context* c = installed.load(std::memory_order_acquire);
    return c ? *c : process_context();
}

context::use::use(context& c) : before_(installed.exchange(&c)) {}

context::use::~use() { installed.store(before_); }

}  // namespace engine
