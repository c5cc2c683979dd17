#pragma once
// What a screen's button does, set in the scene: `call` names a handler of the game
// controller ("_play", "_retry", "_showAd"...), sent to it as a message with `text` or
// `number` as its argument when given; `show` names a screen object to show instead
// ("form_settings"). A button whose screen is not in the scene hides itself.

#include <any>
#include <climits>
#include <string>

#include "engine/core/component.hpp"

namespace game {

class button_call : public engine::behaviour {
public:
    std::string call;
    std::string text;
    int number = INT_MIN;  // INT_MIN: no number
    std::string show;

    // The argument the handler gets.
    std::any argument() const;
    void press();

    void on_create() override;
    void on_start() override;
};

}  // namespace game
