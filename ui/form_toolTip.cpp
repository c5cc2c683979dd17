/*
 * Shows a short text in a box that moves out of the way of an open window. The text is written
 * first and show comes after it: show places the box for the current window and then fires the
 * animation. write and show both run init themselves when their handles are still empty, so either
 * may come before it.
 */
#include "ui/form_toolTip.hpp"

#include "engine/anim/anim_controller.hpp"
#include "engine/log/log.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_text.hpp"
#include "ui/screen_parts.hpp"

namespace game {

void form_toolTip::init() {
    anim =
        engine::handle<engine::anim_controller>(owner().get_component<engine::anim_controller>());
    text = screen_parts::label_under(&owner());
    engine::object* b = owner().find_child("box");
    auto* r = b ? b->get_component<engine::ui_rect>() : nullptr;
    box_ = engine::handle<engine::ui_rect>(r);
    if (r) top_y_ = r->anchored_position.y;
}

void form_toolTip::place() {
    engine::ui_rect* r = box_.get();
    if (!r) return;
    const form* b = currentBox().get();
    // The tool tip itself doesn't count as a box to avoid.
    const bool below = b && b != this && b->shown();
    // The anchor moves together with the offset, because each y is measured from its own screen
    // edge.
    r->anchor_min = r->anchor_max = {0.5f, below ? 0.f : 1.f};
    r->anchored_position = {r->anchored_position.x, below ? below_box_y : top_y_};
}

// std::any_cast matches the exact type, so a double or a long gives an empty text, as does a null
// C string. A float comes out with six decimals: 1.5 is "1.500000".
std::string form_toolTip::text_of(const std::any& value) {
    if (const auto* s = std::any_cast<std::string>(&value)) return *s;
    if (const auto* c = std::any_cast<const char*>(&value)) return *c ? *c : "";
    if (const auto* i = std::any_cast<int>(&value)) return std::to_string(*i);
    if (const auto* f = std::any_cast<float>(&value)) return std::to_string(*f);
    if (const auto* b = std::any_cast<bool>(&value)) return *b ? "True" : "False";
    return "";
}

// The key is ignored: whatever is written becomes the text.
void form_toolTip::write(const std::string&, const std::any& value) {
    if (!text) init();
    screen_parts::set_text(text, text_of(value));
}

void form_toolTip::show() {
    form::show();
    if (!anim) init();
    // The scene lists the tool tip by showing it at start, with nothing to say yet.
    if (engine::ui_text* t = text.get(); t && t->text.empty()) return;
    place();
    if (engine::anim_controller* a = anim.get()) a->set_trigger("trigger");
}

}  // namespace game
