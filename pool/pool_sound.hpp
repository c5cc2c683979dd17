#pragma once
// Sound by name through the pool: every sound is a pooled template whose copy plays once
// and gives itself back.

#include "contracts/services.hpp"

namespace game {

class pool_sound final : public sound_service {
public:
    // failed when there is no such template or all its copies are busy (pool::use logs why).
    outcome play(const std::string& name) override;
    // The one instance the program installs.
    static pool_sound& instance();
};

}  // namespace game
