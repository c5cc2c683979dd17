/*
 * Reports done when the pool hands out a copy, failed when it returns null.
 */
#include "pool/pool_sound.hpp"

#include "pool/pool.hpp"

namespace game {

outcome pool_sound::play(const std::string& name) {
    return pool::use(name) ? outcome::done : outcome::failed;
}

pool_sound& pool_sound::instance() {
    static pool_sound one;
    return one;
}

}  // namespace game
