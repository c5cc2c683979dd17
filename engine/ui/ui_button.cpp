/*
 * Follows a touch from began to ended or canceled: held_ says it went down here, pressed_ that it
 * is also inside now, and the tint is reapplied after each change.
 */
#include "engine/ui/ui_button.hpp"

#include "engine/core/object.hpp"
#include "engine/ui/ui_image.hpp"

namespace engine {

void ui_button::add_listener(std::function<void()> listener) {
    if (listener) listeners_.push_back(std::move(listener));
}

void ui_button::click() {
    // A listener may add or drop listeners, or destroy the button: call a copy.
    auto calls = listeners_;
    for (auto& f : calls) f();
}

void ui_button::touch_began(const ui_touch& t) {
    held_ = true;
    pressed_ = t.inside;
    apply_tint();
}

void ui_button::touch_moved(const ui_touch& t) {
    pressed_ = held_ && t.inside;
    apply_tint();
}

void ui_button::touch_ended(const ui_touch& t) {
    bool fire = held_ && t.inside && interactable && active_and_enabled();
    held_ = pressed_ = false;
    apply_tint();
    // Comes last because a listener may destroy the button, after which no member can be touched.
    if (fire) click();
}

void ui_button::touch_canceled() {
    held_ = pressed_ = false;
    apply_tint();
}

// Picks up changes to interactable and target, which are plain fields without setters.
void ui_button::on_late_update() { apply_tint(); }

void ui_button::on_disable() {
    held_ = pressed_ = false;
    apply_tint();
}

void ui_button::apply_tint() {
    ui_image* img = target ? target.get() : owner().get_component<ui_image>();
    if (!img) return;
    // Disabled wins over pressed, and any tint set on the image elsewhere is overwritten.
    img->tint = !interactable ? disabled_tint : pressed_ ? pressed_tint : color::white();
}

}  // namespace engine
