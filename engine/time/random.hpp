#pragma once
// The one random source of the game, one per engine context. Seeded once per run, so a
// headless run with a given seed is repeatable.

#include <cstdint>

namespace engine::random {

void seed(std::uint64_t s);
std::uint64_t next_u64();
float value();                    // in [0, 1)
float range(float lo, float hi);  // in [lo, hi)
int range(int lo, int hi);        // in [lo, hi); lo when the range is empty
bool chance(float p);

namespace detail {
// The engine context's part: xoshiro256**'s state, the same unseeded start in every context.
struct state {
    std::uint64_t words[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull,
                              0x2545F4914F6CDD1Dull};
};
// Where the current context's state is: the core says how to find it (time sits below it).
using state_finder = state* (*)();
void set_state_finder(state_finder f);
}  // namespace detail

}  // namespace engine::random
