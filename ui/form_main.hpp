#pragma once
// The main menu. It is the screen the others fall back to: it registers itself as the main
// form and shows itself.

#include "ui/form.hpp"

namespace game {

class form_main : public form {
public:
    void init() override;
};

}  // namespace game
