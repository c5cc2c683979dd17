#pragma once
// A thrown bomb: an explosion that waits for its first contact instead of going off at once.
#include <any>
#include <string_view>

#include "engine/core/registry.hpp"
#include "weapons/expl.hpp"

namespace game {

class trigger;

class bomb : public expl {
public:
    // The blast shown where it goes off; its force field is removed two fixed steps later.
    engine::prefab_ref explosion;

    void trigger(game::trigger& t);
    void explode() override;
    bool is_bomb() const override { return true; }
    bool exploded() const { return exploded_; }

    void on_create() override;
    void on_start() override {}
    // "trigger" with a game::trigger*; other messages as for expl.
    void on_message(std::string_view name, const std::any& arg) override;

private:
    bool exploded_ = false;
};

}  // namespace game
