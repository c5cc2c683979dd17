#pragma once
// The one random source of the game. Seeded once per run, so a headless run with a given
// seed is repeatable.

#include <cstdint>

namespace engine::random {

void seed(std::uint64_t s);
std::uint64_t next_u64();
float value();                    // in [0, 1)
float range(float lo, float hi);  // in [lo, hi)
int range(int lo, int hi);        // in [lo, hi); lo when the range is empty
bool chance(float p);

}  // namespace engine::random
