/*
 * Runs coroutines that pause for a frame, a fixed step or a time. A started routine runs at once
 * up to its first wait; suspend then files its id in the list for that kind of wait, and
 * resume_fixed_step and resume_frame drain the lists. The lists hold ids, so one left behind by a
 * stopped routine is skipped on lookup. Handles find their scheduler through the current context's
 * book of live ids.
 */
#include <algorithm>
#include <atomic>

#include "engine/time/routine_scheduler.hpp"

namespace engine {

namespace detail {
namespace {
std::atomic<routine_book_finder> find_book{nullptr};
}  // namespace

void set_routine_book_finder(routine_book_finder f) {
    find_book.store(f, std::memory_order_release);
}

routine_book& current_routine_book() {
    // Before the core has said where the context's is (while the program starts): time's own.
    static routine_book* own = new routine_book();
    routine_book_finder f = find_book.load(std::memory_order_acquire);
    routine_book* b = f ? f() : nullptr;
    return b ? *b : *own;
}
}  // namespace detail

bool routine_handle::running() const {
    auto* s = routine_scheduler::owner_of(id_);
    return s && s->running(id_);
}

void routine_handle::stop() const {
    if (auto* s = routine_scheduler::owner_of(id_)) s->stop(id_);
}

void routine_wait::suspend(std::uint64_t id, routine_scheduler* s) const {
    if (s) s->suspend(id, kind, seconds);
}

routine_scheduler* routine_scheduler::owner_of(std::uint64_t id) {
    const auto& owners = detail::current_routine_book().owners;
    auto it = owners.find(id);
    return it == owners.end() ? nullptr : it->second;
}

// Keeps the book, so ids are later erased from the one they were entered in, even if another
// context is current by then.
routine_scheduler::routine_scheduler() : book_(&detail::current_routine_book()) {}

routine_scheduler::~routine_scheduler() {
    for (auto& [id, e] : entries_) {
        e.h.destroy();
        book_->owners.erase(id);
    }
}

std::uint64_t routine_scheduler::start(std::vector<std::uint64_t>* owner, routine r, double now) {
    now_ = now;
    auto h = r.release();
    if (!h) return 0;
    std::uint64_t id = book_->next_id++;
    h.promise().id = id;
    h.promise().scheduler = this;
    entries_[id] = entry{h, owner};
    book_->owners[id] = this;
    if (owner) owner->push_back(id);
    // Registration comes first because the body may wait or stop itself by id during this first
    // run; if it also ends here, the caller gets 0.
    resume(id);
    return running(id) ? id : 0;
}

void routine_scheduler::suspend(std::uint64_t id, wait_kind kind, double seconds) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    it->second.waiting = kind;
    switch (kind) {
        case wait_kind::frame:
            frame_waiters_.push_back(id);
            break;
        case wait_kind::fixed_step:
            fixed_waiters_.push_back(id);
            break;
        case wait_kind::seconds:
            // Counts from the time last passed in: with now_ at 10.0, a wait of 0.5 wakes at 10.5.
            it->second.wake = now_ + seconds;
            timed_waiters_.push_back(id);
            break;
        case wait_kind::none:
            break;
    }
}

void routine_scheduler::resume(std::uint64_t id) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    it->second.waiting = wait_kind::none;
    it->second.running = true;
    it->second.h.resume();
    // The body may have started or stopped other routines and so changed entries_; look the id up
    // afresh.
    it = entries_.find(id);
    if (it == entries_.end()) return;
    it->second.running = false;
    if (it->second.h.done() || it->second.stopped) finish(id);
}

// Clearing the pointer makes a second call do nothing, so finish never touches the owner's list
// after a deferred stop.
void routine_scheduler::detach_owner(entry& e, std::uint64_t id) {
    if (!e.owner) return;
    std::erase(*e.owner, id);
    e.owner = nullptr;
}

void routine_scheduler::finish(std::uint64_t id) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    detach_owner(it->second, id);
    auto h = it->second.h;
    // Unregister before destroying: destructors of the coroutine's locals may call back in and
    // must not find this id.
    entries_.erase(it);
    book_->owners.erase(id);
    h.destroy();
}

void routine_scheduler::stop(std::uint64_t id) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    // Destroying a coroutine that is still executing is undefined, so resume finishes it later.
    if (it->second.running) {
        // It is stopping itself: end it once it next suspends.
        it->second.stopped = true;
        detach_owner(it->second, id);
        return;
    }
    finish(id);
}

void routine_scheduler::resume_fixed_step(double now) {
    now_ = now;
    // Taking the list first means a routine that waits again runs on the next step, not in this
    // loop.
    auto batch = std::move(fixed_waiters_);
    fixed_waiters_.clear();
    for (auto id : batch) {
        auto it = entries_.find(id);
        if (it != entries_.end() && it->second.waiting == wait_kind::fixed_step) resume(id);
    }
}

void routine_scheduler::resume_frame(double now) {
    now_ = now;
    auto batch = std::move(frame_waiters_);
    frame_waiters_.clear();
    auto timed = std::move(timed_waiters_);
    timed_waiters_.clear();
    // Timed waits resume in the order they were made; those not yet due keep waiting.
    std::vector<std::uint64_t> due;
    for (auto id : timed) {
        auto it = entries_.find(id);
        if (it == entries_.end() || it->second.waiting != wait_kind::seconds) continue;
        if (it->second.wake <= now + 1e-9)
            due.push_back(id);
        else
            timed_waiters_.push_back(id);
    }
    for (auto id : batch) {
        auto it = entries_.find(id);
        if (it != entries_.end() && it->second.waiting == wait_kind::frame) resume(id);
    }
    // One stopped meanwhile by an earlier routine is no longer in entries_, and resume ignores it.
    for (auto id : due) resume(id);
}

}  // namespace engine
