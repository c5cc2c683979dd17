#pragma once
// What a screen's button does, set in the scene: `call` names a handler of the game
// controller ("_play", "_retry", "_showAd"...), sent to it as a message with `text` or
// `number` as its argument when given; `show` names a screen object to show instead
// ("form_settings"). A button whose screen is not in the scene hides itself.
//
// `back` marks the button the phone's back key (Escape on a desktop) presses: the key goes to
// the top of what is shown, the open box's marked button (a box without one closes), else
// the window's (the market's, the enemy screen's, the level list's close), else during a
// level the status bar's pause button. The main menu, the result panels and an ad on screen
// ("ad panel") keep the key.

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
    bool back = false;

    // The argument the handler gets.
    std::any argument() const;
    void press();

    void on_create() override;
    void on_start() override;

    // Hands a press of the back key to the top of what is shown (see above); false when
    // nothing there takes it. The status bar, which is always shown, calls it.
    static bool press_back();
};

}  // namespace game
