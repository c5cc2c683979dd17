/*
 * Turns a press of a scene button into either showing a form or a message to the local king.
 * on_create hooks press() to the button beside it, and on_start hides a button whose form is
 * absent. press_back finds the marked button of the topmost open thing and runs the same press().
 */
#include "ui/button_call.hpp"

#include "engine/core/object.hpp"
#include "engine/core/scene.hpp"
#include "engine/log/log.hpp"
#include "engine/ui/ui_button.hpp"
#include "game/king.hpp"
#include "ui/form.hpp"
#include "ui/form_status.hpp"

namespace game {

// Text wins over number when both are set. The handler receives a std::string, an int or an empty
// any.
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
    // The listener holds a handle, not `this`, so a press after the component is gone does
    // nothing.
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

namespace {
// The form's marked button that a person could press now.
button_call* back_button_of(const form* f) {
    if (!f || !f->shown()) return nullptr;
    for (button_call* c : f->owner().get_components_in_children<button_call>()) {
        if (!c->back || !c->owner().active_in_hierarchy()) continue;
        auto* b = c->owner().get_component<engine::ui_button>();
        if (b && b->interactable) return c;
    }
    return nullptr;
}
}  // namespace

bool button_call::press_back() {
    // An ad over everything keeps the key: what lies under it is out of reach.
    if (engine::scene* s = engine::scene::current())
        if (engine::object* ad = s->find("ad panel"); ad && ad->active_in_hierarchy()) return false;
    // A shown box takes the key in either case, so the window under it never reacts.
    if (form* box = form::currentBox().get(); box && box->shown()) {
        if (button_call* c = back_button_of(box))
            c->press();
        else
            box->hide();
        return true;
    }
    if (button_call* c = back_button_of(form::window().get())) {
        c->press();
        return true;
    }
    // Outside a running level the status bar's button must not answer.
    if (!king::isGame() || king::isGameFinish()) return false;
    if (button_call* c = back_button_of(form::getForm<form_status>())) {
        c->press();
        return true;
    }
    return false;
}

void button_call::press() {
    if (!show.empty()) {
        if (form* f = screen_named(owner_scene(), show)) {
            f->show();
            f->refresh();
        }
        // Returns even if no form was found: `show` excludes `call`.
        return;
    }
    if (call.empty()) return;
    king* k = king::local().get();
    if (!k) {
        engine::log::error("no game controller for \"" + call + "\"", this);
        return;
    }
    k->owner().send_message(call, argument());
}

}  // namespace game
