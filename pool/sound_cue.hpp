#pragma once
// Plays pooled sounds for objects that have no code of their own to ask: `sound` when the
// object wakes (an effect prefab as it appears), and sounds[k] when the object hears the
// message "effect" with messages[k] (the effects root hears "win" and "lose").

#include <any>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"

namespace game {

class sound_cue : public engine::behaviour {
public:
    std::string sound;
    std::vector<std::string> messages;
    std::vector<std::string> sounds;

    void on_enable() override;
    void on_message(std::string_view name, const std::any& arg) override;
};

}  // namespace game
