#pragma once
// A contact sensor. Every accepted contact fires the trigger's two mixers and its sounds,
// sends the bound calls and reports the contact to every trigger_receiver on the receiver's
// object. Receivers read `counter`, `collider` and
// `collision` from it, and may reset it to accept the same kind of contact again.

#include <any>
#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/contacts.hpp"
#include "units/effect_mixer.hpp"
#include "units/trigger_receiver.hpp"

namespace engine {
class object;
class rigidbody;
}  // namespace engine

namespace game {

class trigger : public engine::behaviour, public engine::contact_listener {
public:
    // A solid contact as the trigger keeps it: by handles, so it reads empty once the other
    // side is gone.
    struct contact {
        engine::handle<engine::collider> self;
        engine::handle<engine::collider> other;
        engine::handle<engine::rigidbody> other_body;
        engine::vec2 point;
        engine::vec2 normal;
        engine::vec2 relative_velocity;
    };

    engine::handle<engine::component> reciever;
    // Bound calls: object i hears the message call_message[i] ("call" when there is none)
    // with this trigger as argument.
    std::vector<engine::handle<engine::object>> call;
    std::vector<std::string> call_message;
    // all: every name of play_audio sounds; any other mode: one of them at random.
    mixer_mode mode = mixer_mode::all;
    std::vector<std::string> play_audio{""};
    int max_collisions = INT_MAX;
    mixer effect_mixer, effect_mixer2;
    int counter = 0;
    engine::handle<engine::collider> collider;
    std::optional<contact> collision;

    bool is_col() const { return counter > 0; }
    void act();
    void reset();
    void resetCounterOnly() { counter = 0; }

    void on_trigger_enter(engine::collider& other) override;
    void on_collision_enter(const engine::collision& c) override;
};

}  // namespace game
