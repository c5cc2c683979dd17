#pragma once
// An explosive charge: on its first contact (or at once, if asked) it wounds every unit near
// it, less with distance, except those of its own team's layer.
#include <any>
#include <string_view>

#include "contracts/config_records.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/registry.hpp"
#include "units/trigger_receiver.hpp"

namespace engine {
class object;
}

namespace game {

class trigger;

class new_bomb : public engine::behaviour, public trigger_receiver {
public:
    engine::handle<game::trigger> trgger;
    int ally_layer = 17;
    bool is_only_explosion = false;
    bool explode_on_enable = false;
    float damage = 8;
    float radius = 2;
    // Empty: the configuration's bomb_default_curve.
    curve damage_to_distance;
    engine::prefab_ref bomb_explosion;

    void trigger(game::trigger& t);
    virtual void explode();

    void on_start() override;
    void on_trigger(game::trigger& t) override { trigger(t); }
};

}  // namespace game
