#pragma once
// An ad button: the gift in the main menu, the gold bonus on the win panel, the level skip on
// the lose panel. Not a screen; the controller holds the three buttons and the level flow
// writes the offer into the button's label.

#include <string>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace engine {
class ui_text;
}

namespace game {

enum class advType : int { gift = 0, bonus = 1, skip = 2 };

class form_adv : public engine::behaviour {
public:
    advType type = advType::gift;

    // The first text label in the button's subtree, looked up on first use and kept.
    engine::ui_text* text();

    // The controller's three buttons (nullptr without a controller or a button).
    static form_adv* gift();
    static form_adv* bonus();
    static form_adv* skip();

private:
    engine::handle<engine::ui_text> text_;
    bool looked_ = false;
};

}  // namespace game
