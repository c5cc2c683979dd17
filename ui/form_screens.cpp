/*
 * Turns calls that name a screen into calls on its form. Each call that changes something first
 * passes the contact check, then looks the form up, and answers failed when there is none;
 * otherwise it reports done without asking the form how it went.
 */
#include "ui/form_screens.hpp"

#include <string>

#include "contracts/results.hpp"
#include "ui/form.hpp"

namespace game {

namespace {
// The screens change only between contacts: what a contact causes reaches them once the
// physics world has told the step's contacts (contracts/results.hpp).
void between_contacts(const char* what) {
    results::outside_contacts(std::string("screens: ") + what);
}
}  // namespace

outcome form_screens::show(screen s) {
    between_contacts("show");
    form* f = find(s);
    if (!f) return outcome::failed;
    f->show();
    return outcome::done;
}

outcome form_screens::hide(screen s) {
    between_contacts("hide");
    form* f = find(s);
    if (!f) return outcome::failed;
    f->hide();
    return outcome::done;
}

outcome form_screens::write(screen s, const std::string& key, const std::any& value) {
    between_contacts("write");
    form* f = find(s);
    if (!f) return outcome::failed;
    f->write(key, value);
    return outcome::done;
}

outcome form_screens::refresh(screen s) {
    between_contacts("refresh");
    form* f = find(s);
    if (!f) return outcome::failed;
    f->refresh();
    return outcome::done;
}

// With go_back false the return list is emptied even when no window is open, so the call can
// answer failed and still have had that effect.
outcome form_screens::close_window(bool go_back) {
    between_contacts("close the window");
    form* w = form::window().get();
    if (!go_back) form::under().clear();  // a level starts: nothing to go back to
    if (!w) return outcome::failed;
    // The flag must be up while hide runs, so that closing the window doesn't bring the main menu
    // back. It is then lowered, which also ends an earlier keep_main_hidden.
    if (!go_back) form::forceDontShowMain() = true;
    w->hide();
    if (!go_back) form::forceDontShowMain() = false;
    return outcome::done;
}

outcome form_screens::refresh_all_shown() {
    between_contacts("refresh every shown screen");
    form::refreshAllShown();
    return outcome::done;
}

outcome form_screens::keep_main_hidden() {
    between_contacts("keep the main menu hidden");
    form::forceDontShowMain() = true;
    return outcome::done;
}

// It only reads, so it may be asked during contacts; a screen without a form counts as not shown.
bool form_screens::shown(screen s) {
    form* f = find(s);
    return f && f->shown();
}

}  // namespace game
