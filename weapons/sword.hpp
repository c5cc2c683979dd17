#pragma once
// The swordsman's blade. It hangs on the hand for the unit's whole life; a strike wounds the
// target at once (the swing needs no contact) and the blade's own trigger can land one more
// hit on whatever it brushes. When the unit dies the blade falls loose.
#include <any>
#include <string_view>

#include "contracts/weabon.hpp"
#include "engine/core/handle.hpp"

namespace engine {
class collider;
class object;
class rigidbody;
}  // namespace engine

namespace game {

class man;
class trigger;

class sword : public firing_weabon {
public:
    // The blade; an asset may preset it (a path inside the unit), else "weabons/sword".
    engine::handle<engine::object> created;
    engine::handle<engine::collider> trigger_collider;
    engine::handle<man> unit;
    engine::handle<engine::rigidbody> created_rb;
    engine::handle<game::trigger> trigger_sender;

    bool is_essential_toload() const override { return false; }
    void load() override {}
    void attack() override;
    // A contact of the blade's trigger.
    void trigger(game::trigger& c);

    void on_start() override;
    void on_disable() override;
    // "trigger" with a game::trigger*.
    void on_message(std::string_view name, const std::any& arg) override;

private:
    float hit_damage() const;
    bool set_up_ = false;
};

}  // namespace game
