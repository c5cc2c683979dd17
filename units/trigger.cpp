#include "units/trigger.hpp"

#include "contracts/results.hpp"
#include "engine/core/object.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/time/random.hpp"

namespace game {

void trigger::act() {
    if (counter > 0 && counter >= max_collisions) return;
    ++counter;
    effect_mixer.apply();
    effect_mixer2.apply();
    if (mode == mixer_mode::all) {
        for (const auto& name : play_audio)
            if (!name.empty()) results::sound(name);
    } else if (!play_audio.empty()) {
        const auto& name = play_audio[static_cast<std::size_t>(
            engine::random::range(0, static_cast<int>(play_audio.size())))];
        if (!name.empty()) results::sound(name);
    }
    // Copies: a receiver may destroy things, this trigger included, while it is told.
    auto targets = call;
    for (std::size_t k = 0; k < targets.size(); ++k)
        if (engine::object* o = targets[k].get())
            o->send_message(
                k < call_message.size() && !call_message[k].empty() ? call_message[k] : "call",
                this);
    // Every receiver on the receiving object hears it, in component order; by handle, as one
    // of them may destroy the others.
    if (engine::component* r = reciever.get()) {
        std::vector<engine::handle<engine::component>> list;
        for (const auto& c : r->owner().components())
            if (dynamic_cast<trigger_receiver*>(c.get())) list.emplace_back(c.get());
        for (auto& h : list)
            if (auto* c = h.get()) dynamic_cast<trigger_receiver*>(c)->on_trigger(*this);
    }
}

void trigger::reset() {
    counter = 0;
    collider.reset();
    collision.reset();
}

void trigger::on_trigger_enter(engine::collider& other) {
    collider = &other;
    act();
}

void trigger::on_collision_enter(const engine::collision& c) {
    collision = contact{c.self, c.other, c.other_body, c.point, c.normal, c.relative_velocity};
    act();
}

}  // namespace game
