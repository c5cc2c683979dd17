#include "engine/core/context.hpp"

#include "engine/core/handle.hpp"
#include "engine/core/layers.hpp"
#include "engine/core/main_thread.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"
#include "engine/log/check.hpp"
#include "engine/log/log.hpp"
#include "engine/time/random.hpp"
#include "engine/time/routine_scheduler.hpp"

namespace engine {

namespace {
std::atomic<std::size_t> kinds{0};
// The installed context; null while none is, when the process's own one serves.
std::atomic<context*> installed{nullptr};

context& process_context() {
    static context* own = new context();
    return *own;
}

log::tallies* current_tallies() { return context::current().find_part<log::tallies>(); }
random::detail::state* current_random() {
    return context::current().find_part<random::detail::state>();
}
detail::routine_book* current_routines() {
    return context::current().find_part<detail::routine_book>();
}

// Made while the program starts, on its main thread; the log and time (which sit below the
// core) keep their parts in the current context from then on.
[[maybe_unused]] const bool process_context_made = [] {
    process_context();
    log::set_tallies(&current_tallies);
    random::detail::set_state_finder(&current_random);
    detail::set_routine_book_finder(&current_routines);
    return true;
}();
}  // namespace

std::size_t parts::next_id() {
    const std::size_t id = kinds.fetch_add(1);
    ARROWKEEP_CHECK(id < capacity, "more kinds of part than engine::parts can hold");
    return id < capacity ? id : capacity - 1;
}

void* parts::make(std::size_t id, maker m) {
    std::lock_guard lock(making_);
    if (void* p = slots_[id].load(std::memory_order_acquire)) return p;  // made meanwhile
    ARROWKEEP_CHECK(main_thread::owns_objects(),
                    "a part of the game's state is made off the thread that owns the objects");
    holder h = m();
    destroys_[id] = h.destroy;
    order_[made_++] = id;
    slots_[id].store(h.object, std::memory_order_release);
    return h.object;
}

void parts::clear() {
    // Newest first: a part made later may use one made before it as it goes. A part that
    // asks for a new one while it goes gets it destroyed in turn.
    while (made_ > 0) {
        const std::size_t id = order_[--made_];
        void* object = slots_[id].exchange(nullptr, std::memory_order_acq_rel);
        if (object) destroys_[id](object);
    }
}

parts::~parts() { clear(); }

context::context() {
    engine_.get<log::tallies>();
    engine_.get<random::detail::state>();
    engine_.get<detail::routine_book>();
    engine_.get<component_registry>();
    engine_.get<detail::slot_table>();
    engine_.get<layers::detail::names>();
    engine_.get<detail::scene_book>();
    engine_.get<detail::prefab_library>();
}

context::~context() {
    context* before = installed.exchange(this);
    // The game's state goes first: it may hold the engine's objects.
    renew_own_game();
    engine_.clear();
    installed.store(before == this ? nullptr : before);
}

context& context::current() {
    context* c = installed.load(std::memory_order_acquire);
    return c ? *c : process_context();
}

context::use::use(context& c) : before_(installed.exchange(&c)) {}

context::use::~use() { installed.store(before_); }

}  // namespace engine
