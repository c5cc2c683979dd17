#pragma once
// The tool tip: every short message of the game. Writing any key sets its text; showing it
// plays its pop-up animation again. Nothing hides it: the animation fades it out.

#include "engine/core/handle.hpp"
#include "ui/form.hpp"

namespace engine {
class anim_controller;
class ui_text;
}  // namespace engine

namespace game {

class form_toolTip : public form {
public:
    engine::handle<engine::anim_controller> anim;
    engine::handle<engine::ui_text> text;

    void init() override;
    void write(const std::string& key, const std::any& value) override;
    void show() override;

    // The text of a written value: strings as they are, numbers in decimal.
    static std::string text_of(const std::any& value);
};

}  // namespace game
