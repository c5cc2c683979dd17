#pragma once
// The swordsman's blade. It hangs on the hand for the unit's whole life; a strike wounds the
// target at once (the swing needs no contact) and the blade's own trigger can land one more
// hit on whatever it brushes. When the unit dies the blade falls loose.
#include <any>
#include <string_view>

#include "contracts/weabon.hpp"
#include "engine/core/handle.hpp"
#include "units/trigger_receiver.hpp"

namespace engine {
class collider;
class object;
class rigidbody;
}  // namespace engine

namespace game {

class man;
class trigger;

class sword : public firing_weabon, public trigger_receiver {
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
    void on_trigger(game::trigger& t) override { trigger(t); }

private:
    float hit_damage() const;
    bool set_up_ = false;
};

}  // namespace game
