#pragma once
// Named mixers on an object: the "start" mixers fire when it is created, any others when
// asked by name, directly or by the message "effect" with the name (a std::string) as
// argument ("next" for each lightning link, "win" and "lose" on the game's effects object).

#include <any>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "units/effect_mixer.hpp"

namespace game {

class effect_script : public engine::behaviour {
public:
    std::vector<mixer> mixers;

    void effect(const std::string& name);

    void on_create() override;
    void on_message(std::string_view name, const std::any& arg) override;
};

}  // namespace game
