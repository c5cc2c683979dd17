#include "engine/time/clock.hpp"

#include <algorithm>
#include <atomic>

namespace engine {

int game_clock::begin_frame(double seconds) {
    seconds = std::max(0.0, seconds);
    unscaled_delta_ = seconds;
    real_time_ += seconds;
    // A long frame (a hitch, a debugger stop) advances the game at most max_fixed_steps.
    double scaled = std::min(seconds * scale_, max_fixed_steps * fixed_delta);
    delta_ = scaled;
    time_ += scaled;
    ++frames_;
    // At scale 1 and an empty accumulator, a 0.05 s frame owes two steps and leaves 0.01; a 1 s
    // frame adds only 0.16, eight steps.
    accumulator_ += scaled;
    int steps = 0;
    // The small epsilon keeps 0.02 + 0.02 + ... from losing a step to rounding.
    while (accumulator_ + 1e-9 >= fixed_delta && steps < max_fixed_steps) {
        accumulator_ -= fixed_delta;
        ++steps;
    }
    // The epsilon can grant a step slightly early; the tiny debt is dropped.
    if (accumulator_ < 0) accumulator_ = 0;
    return steps;
}

void game_clock::begin_fixed_step() {
    in_fixed_step_ = true;
    fixed_time_ += fixed_delta;
    ++fixed_steps_;
}

namespace time {
namespace {
// What time reads without a scene: a clock that never runs, the same for every context.
const game_clock& fallback() {
    static const game_clock c;
    return c;
}
// Always the same function once set: which clock it finds is the scene's business.
std::atomic<clock_source> source{nullptr};
game_clock* current_clock() {
    clock_source f = source.load(std::memory_order_acquire);
    return f ? f() : nullptr;
}
}  // namespace

void set_source(clock_source s) { source.store(s, std::memory_order_release); }

const game_clock& get() {
    game_clock* c = current_clock();
    return c ? *c : fallback();
}
double now() { return get().now(); }
double delta() { return get().delta(); }
double fixed_delta() { return game_clock::fixed_delta; }
double scale() { return get().scale(); }
void set_scale(double s) {
    // Without a scene the setting is dropped, so the fallback clock keeps its defaults.
    if (game_clock* c = current_clock()) c->set_scale(s);
}
std::uint64_t frame_count() { return get().frame_count(); }
void set_target_frame_rate(int fps) {
    if (game_clock* c = current_clock()) c->set_target_frame_rate(fps);
}
int target_frame_rate() { return get().target_frame_rate(); }
}  // namespace time

}  // namespace engine
