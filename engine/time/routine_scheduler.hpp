#pragma once
// Keeps the routines of one scene and resumes them at their points in the loop.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/time/routine.hpp"

namespace engine {

namespace detail {
// The engine context's part: the routines' ids and which scheduler runs each, so that a
// routine_handle finds its routine. A scheduler keeps the book of the context it was made in.
struct routine_book {
    std::uint64_t next_id = 1;
    std::unordered_map<std::uint64_t, routine_scheduler*> owners;
};
// Where the current context's book is: the core says how to find it (time sits below it).
using routine_book_finder = routine_book* (*)();
void set_routine_book_finder(routine_book_finder f);
routine_book& current_routine_book();
}  // namespace detail

class routine_scheduler {
public:
    routine_scheduler();
    ~routine_scheduler();
    routine_scheduler(const routine_scheduler&) = delete;
    routine_scheduler& operator=(const routine_scheduler&) = delete;

    // Takes the routine over, runs it to its first wait and returns its id. `owner` is the
    // list of routine ids its owner keeps (null for none): the id is in it while the routine
    // runs.
    std::uint64_t start(std::vector<std::uint64_t>* owner, routine r, double now);
    void stop(std::uint64_t id);
    bool running(std::uint64_t id) const { return entries_.count(id) != 0; }
    std::size_t count() const { return entries_.size(); }

    void resume_fixed_step(double now);
    void resume_frame(double now);

    static routine_scheduler* owner_of(std::uint64_t id);

private:
    friend struct routine_wait;
    struct entry {
        routine::handle_type h;
        std::vector<std::uint64_t>* owner = nullptr;
        wait_kind waiting = wait_kind::none;
        double wake = 0;
        bool running = false;
        bool stopped = false;
    };
    void suspend(std::uint64_t id, wait_kind kind, double seconds);
    void resume(std::uint64_t id);
    void finish(std::uint64_t id);
    void detach_owner(entry& e, std::uint64_t id);

    detail::routine_book* book_;
    std::unordered_map<std::uint64_t, entry> entries_;
    std::vector<std::uint64_t> frame_waiters_, fixed_waiters_, timed_waiters_;
    double now_ = 0;
};

}  // namespace engine
