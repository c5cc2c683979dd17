#pragma once
// Routines: C++20 coroutines owned by a component. A routine waits with
//   co_await next_frame();       resumes after the next frame's update
//   co_await next_fixed_step();  resumes after the next fixed step
//   co_await seconds(t);         resumes once t seconds of game time have passed
// It ends with its owner (destroyed or deactivated), or when stopped by its handle.

#include <coroutine>
#include <cstdint>
#include <exception>

namespace engine {

class routine_scheduler;

enum class wait_kind { none, frame, fixed_step, seconds };

class routine {
public:
    struct promise_type {
        std::uint64_t id = 0;
        routine_scheduler* scheduler = nullptr;
        routine get_return_object() {
            return routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using handle_type = std::coroutine_handle<promise_type>;

    routine() = default;
    explicit routine(handle_type h) : h_(h) {}
    routine(routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    routine& operator=(routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    routine(const routine&) = delete;
    routine& operator=(const routine&) = delete;
    ~routine() {
        if (h_) h_.destroy();
    }
    handle_type release() {
        auto h = h_;
        h_ = {};
        return h;
    }

private:
    handle_type h_;
};

// Names a running routine; reads as not running once it has ended or been stopped.
class routine_handle {
public:
    routine_handle() = default;
    explicit routine_handle(std::uint64_t id) : id_(id) {}
    bool running() const;
    void stop() const;
    std::uint64_t id() const { return id_; }
    explicit operator bool() const { return running(); }

private:
    std::uint64_t id_ = 0;
};

struct routine_wait {
    wait_kind kind;
    double seconds = 0;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) const {
        suspend(h.promise().id, h.promise().scheduler);
    }
    void await_resume() const noexcept {}

private:
    void suspend(std::uint64_t id, routine_scheduler* s) const;
};

inline routine_wait next_frame() { return {wait_kind::frame}; }
inline routine_wait next_fixed_step() { return {wait_kind::fixed_step}; }
inline routine_wait seconds(double t) { return {wait_kind::seconds, t}; }

}  // namespace engine
