#pragma once
// The tool tip: every short message of the game. Writing any key sets its text; showing it
// plays its pop-up animation again. Nothing hides it: the animation fades it out.
// It pops up in the top band under the status bar; while a box is open (buy, upgrade, the
// viewer), whose title and progress sit up there, it pops up in the band below the box.

#include "engine/core/handle.hpp"
#include "ui/form.hpp"

namespace engine {
class anim_controller;
class ui_rect;
class ui_text;
}  // namespace engine

namespace game {

class form_toolTip : public form {
public:
    engine::handle<engine::anim_controller> anim;
    engine::handle<engine::ui_text> text;
    // Canvas units from the bottom edge to the middle of the message while a box is open.
    float below_box_y = 44;

    void init() override;
    void write(const std::string& key, const std::any& value) override;
    void show() override;

    // The text of a written value: strings as they are, numbers in decimal.
    static std::string text_of(const std::any& value);

private:
    // Puts the message above or below by whether a box is open now.
    void place();
    engine::handle<engine::ui_rect> box_;
    float top_y_ = 0;
};

}  // namespace game
