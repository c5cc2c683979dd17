#pragma once
// The bomber's throw: a lit bomb held on the hand, lobbed forward and up with a spin.
#include <any>
#include <string_view>

#include "contracts/weabon.hpp"
#include "engine/core/handle.hpp"
#include "units/trigger_receiver.hpp"

namespace engine {
class object;
class rigidbody;
}  // namespace engine

namespace game {

class man;
class meta_pivot;
class bomb;

class bomb_reloader : public firing_weabon, public trigger_receiver {
public:
    engine::handle<man> unit;
    engine::handle<engine::object> created;
    engine::handle<engine::rigidbody> created_rb;
    engine::handle<meta_pivot> created_pivot;
    engine::handle<bomb> loaded;

    bool is_essential_toload() const override { return true; }
    void load() override;
    void attack() override;
    void attack(float force);

    void on_start() override;
    void on_disable() override;
    // The held bomb's trigger reports here: a held bomb ignores its contacts.
    void on_trigger(game::trigger& t) override;
};

}  // namespace game
