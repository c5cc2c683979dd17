#include "ui/form_screens.hpp"

#include "ui/form.hpp"

namespace game {

outcome form_screens::show(screen s) {
    form* f = find(s);
    if (!f) return outcome::failed;
    f->show();
    return outcome::done;
}

outcome form_screens::hide(screen s) {
    form* f = find(s);
    if (!f) return outcome::failed;
    f->hide();
    return outcome::done;
}

outcome form_screens::write(screen s, const std::string& key, const std::any& value) {
    form* f = find(s);
    if (!f) return outcome::failed;
    f->write(key, value);
    return outcome::done;
}

outcome form_screens::refresh(screen s) {
    form* f = find(s);
    if (!f) return outcome::failed;
    f->refresh();
    return outcome::done;
}

outcome form_screens::close_window(bool go_back) {
    form* w = form::window.get();
    if (!go_back) form::under.clear();  // a level starts: nothing to go back to
    if (!w) return outcome::failed;
    if (!go_back) form::forceDontShowMain = true;
    w->hide();
    if (!go_back) form::forceDontShowMain = false;
    return outcome::done;
}

outcome form_screens::refresh_all_shown() {
    form::refreshAllShown();
    return outcome::done;
}

outcome form_screens::keep_main_hidden() {
    form::forceDontShowMain = true;
    return outcome::done;
}

bool form_screens::shown(screen s) {
    form* f = find(s);
    return f && f->shown();
}

}  // namespace game
