/*
 * Connects a button to a screen or to the game controller. on_create hooks press to the button's
 * click, and press either shows the named screen or sends the call; a screen name takes
 * precedence, even when no such screen is found.
 */
#include "ui/button_call.hpp"

#include "engine/core/object.hpp"
#include "engine/core/scene.hpp"
#include "engine/log/log.hpp"
#include "engine/ui/ui_button.hpp"
#include "game/king.hpp"
#include "ui/form.hpp"

namespace game {

// Text wins over number. The result holds a std::string, an int or nothing, and a handler has to
// cast to that exact type.
std::any button_call::argument() const {
    if (!text.empty()) return text;
    if (number != INT_MIN) return number;
    return {};
}

void button_call::on_create() {
    auto* b = owner().get_component<engine::ui_button>();
    if (!b) {
        engine::log::error("a button call needs a button", this);
        return;
    }
    // The handle gives null once this component is gone, so a later click does nothing.
    engine::handle<button_call> self(this);
    b->add_listener([self] {
        if (button_call* c = self.get()) c->press();
    });
}

namespace {
form* screen_named(const engine::scene& s, const std::string& name) {
    for (form* f : s.find_all<form>(true))
        if (f->owner().name() == name) return f;
    return nullptr;
}
}  // namespace

void button_call::on_start() {
    if (!show.empty() && !screen_named(owner_scene(), show)) owner().set_active(false);
}

void button_call::press() {
    if (!show.empty()) {
        if (form* f = screen_named(owner_scene(), show)) {
            f->show();
            f->refresh();
        }
        return;
    }
    if (call.empty()) return;
    king* k = king::local.get();
    if (!k) {
        engine::log::error("no game controller for \"" + call + "\"", this);
        return;
    }
    k->owner().send_message(call, argument());
}

}  // namespace game
