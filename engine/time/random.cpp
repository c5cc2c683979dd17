#include "engine/time/random.hpp"

#include <atomic>

namespace engine::random {
namespace {
std::atomic<detail::state_finder> find_state{nullptr};

std::uint64_t (&words())[4] {
    // Before the core has said where the context's is (while the program starts): time's own.
    static detail::state own;
    detail::state_finder f = find_state.load(std::memory_order_acquire);
    detail::state* s = f ? f() : nullptr;
    return (s ? *s : own).words;
}

std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void detail::set_state_finder(state_finder f) { find_state.store(f, std::memory_order_release); }

// splitmix64 to spread the seed, xoshiro256** for the stream: fast, and the same on every
// platform, which std::uniform_*_distribution is not.
void seed(std::uint64_t s) {
    for (auto& word : words()) {
        s += 0x9E3779B97F4A7C15ull;
        std::uint64_t z = s;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        word = z ^ (z >> 31);
    }
}

std::uint64_t next_u64() {
    std::uint64_t(&state)[4] = words();
    std::uint64_t result = rotl(state[1] * 5, 7) * 9;
    std::uint64_t t = state[1] << 17;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = rotl(state[3], 45);
    return result;
}

// Keeps the top 24 bits, which a float holds exactly, so the largest result is 1 - 2^-24.
float value() { return static_cast<float>(next_u64() >> 40) / static_cast<float>(1u << 24); }

float range(float lo, float hi) { return lo + (hi - lo) * value(); }

int range(int lo, int hi) {
    // An empty range draws nothing, so the stream does not advance.
    if (hi <= lo) return lo;
    // Widened first, because hi - lo can overflow an int.
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo);
    return static_cast<int>(lo + static_cast<std::int64_t>(next_u64() % span));
}

bool chance(float p) { return value() < p; }

}  // namespace engine::random
