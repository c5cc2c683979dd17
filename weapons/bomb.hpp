#pragma once
// A thrown bomb: an explosion that waits for its first contact instead of going off at once.
#include <any>
#include <string_view>

#include "engine/core/registry.hpp"
#include "units/trigger_receiver.hpp"
#include "weapons/expl.hpp"

namespace game {

class trigger;

class bomb : public expl, public trigger_receiver {
public:
    // The blast shown where it goes off; its force field is removed two fixed steps later.
    engine::prefab_ref explosion;

    void trigger(game::trigger& t);
    void explode() override;
    bool is_bomb() const override { return true; }
    bool exploded() const { return exploded_; }

    void on_create() override;
    void on_start() override {}
    void on_trigger(game::trigger& t) override { trigger(t); }

private:
    bool exploded_ = false;
};

}  // namespace game
