#pragma once
// The game clock. Game time is scaled; the fixed step is 0.02 s of game time; a time scale of
// 0 pauses every fixed step. During a fixed step, now() and delta() report the fixed clock.

#include <cstdint>

namespace engine {

class game_clock {
public:
    static constexpr double fixed_delta = 0.02;
    // At most this many fixed steps run in one frame; a longer frame is cut short so that
    // the game clock and the fixed clock stay together.
    static constexpr int max_fixed_steps = 8;

    double now() const { return in_fixed_step_ ? fixed_time_ : time_; }
    double delta() const { return in_fixed_step_ ? fixed_delta : delta_; }
    double unscaled_delta() const { return unscaled_delta_; }
    double real_time() const { return real_time_; }  // unscaled time since start
    double fixed_time() const { return fixed_time_; }
    std::uint64_t frame_count() const { return frames_; }
    std::uint64_t fixed_step_count() const { return fixed_steps_; }
    bool in_fixed_step() const { return in_fixed_step_; }
    // How far the game clock is past the last fixed step, as a fraction of a step.
    double interpolation() const { return fixed_delta > 0 ? accumulator_ / fixed_delta : 0; }

    double scale() const { return scale_; }
    void set_scale(double s) { scale_ = s < 0 ? 0 : s; }
    int target_frame_rate() const { return target_frame_rate_; }
    void set_target_frame_rate(int fps) { target_frame_rate_ = fps; }

    // Advances the frame clock by one frame of `seconds` real time and returns how many
    // fixed steps the frame owes.
    int begin_frame(double seconds);
    void begin_fixed_step();
    void end_fixed_step() { in_fixed_step_ = false; }

private:
    double time_ = 0, delta_ = 0, unscaled_delta_ = 0, real_time_ = 0;
    double fixed_time_ = 0, accumulator_ = 0;
    double scale_ = 1;
    std::uint64_t frames_ = 0, fixed_steps_ = 0;
    bool in_fixed_step_ = false;
    int target_frame_rate_ = 60;
};

// The clock of the current scene; game code reads time through these.
namespace time {
// Where these find the clock to read: the scene points them at the current scene's (the
// clock knows nothing of scenes). With no source, or no clock from it, they read a clock at
// rest.
using clock_source = game_clock* (*)();
void set_source(clock_source s);
const game_clock& get();
double now();
double delta();
double fixed_delta();
double scale();
void set_scale(double s);
std::uint64_t frame_count();
void set_target_frame_rate(int fps);
int target_frame_rate();
}  // namespace time

}  // namespace engine
