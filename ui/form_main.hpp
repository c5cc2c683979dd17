#pragma once
// The main menu. It is the bottom of every way through the screens: it registers itself as
// the main form and shows itself. Coming up, it is a break for a due interstitial.

#include "ui/form.hpp"

namespace game {

class form_main : public form {
public:
    void init() override;
    void show() override;
};

}  // namespace game
