#pragma once
// The spearman's throw: a spear (an arrow asset) waits in the hand and is thrown along its
// own up direction; from then on it flies and sticks by the arrow's rules.
#include "contracts/weabon.hpp"
#include "engine/core/handle.hpp"

namespace game {

class arrow;
class man;

class spear_reloader : public firing_weabon {
public:
    engine::handle<arrow> loaded;
    engine::handle<man> unit;

    bool is_essential_toload() const override { return true; }
    void load() override;
    void attack() override;
    // Force 0 only drops the spear (the thrower died).
    void attack(float force);

    void on_start() override;
    void on_disable() override;
};

}  // namespace game
