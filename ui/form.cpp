#include "ui/form.hpp"

#include <algorithm>

namespace game {

std::map<std::type_index, engine::handle<form>> form::_forms;
engine::handle<form> form::currentBox;
engine::handle<form> form::window;
std::vector<engine::handle<form>> form::allShown;
engine::handle<form> form::main;
bool form::forceDontShowMain = false;
std::vector<std::string> form::shown_log;

void form::reset() {
    _forms.clear();
    currentBox = {};
    window = {};
    allShown.clear();
    main = {};
    forceDontShowMain = false;
    shown_log.clear();
}

namespace {

// Switches the object while telling the enable hooks that the registry already knows.
struct own_change_guard {
    bool& flag;
    bool saved;
    explicit own_change_guard(bool& f) : flag(f), saved(f) { flag = true; }
    ~own_change_guard() { flag = saved; }
};

}  // namespace

std::any form::read(const std::string&) { return {}; }

void form::write(const std::string&, const std::any&) {}

bool form::shown() const { return owner().active_in_hierarchy() && enabled(); }

bool form::listed() const {
    return std::any_of(allShown.begin(), allShown.end(),
                       [this](const engine::handle<form>& h) { return h.get() == this; });
}

void form::show() {
    if (type == formType::normal) {
        if (form* w = window.get(); w && w != this) w->hide();
        if (form* b = currentBox.get()) b->hide();
        window = this;
    }
    // Read again: hiding the window may have changed what this form is.
    if (type == formType::mini) {
        if (form* b = currentBox.get(); b && b != this) b->hide();
        currentBox = this;
    }
    allShown.emplace_back(this);
    if (type != formType::status) shown_log.push_back(owner().name());
    own_change_guard g(own_change_);
    owner().set_active(true);
}

void form::hide() {
    if (currentBox.get() == this) currentBox.reset();
    if (window.get() == this) {
        window.reset();
        form* m = main.get();
        if (!forceDontShowMain && m && m != this) m->show();
    }
    auto it = std::find_if(allShown.begin(), allShown.end(),
                           [this](const engine::handle<form>& h) { return h.get() == this; });
    if (it != allShown.end()) allShown.erase(it);
    {
        own_change_guard g(own_change_);
        owner().set_active(false);
    }
    forceDontShowMain = false;
}

void form::refreshAllShown() {
    // A snapshot, so that a screen breaking the rule and showing or hiding from its refresh
    // cannot pull the list out from under the walk.
    std::vector<engine::handle<form>> shown_now = allShown;
    for (auto& h : shown_now)
        if (form* f = h.get()) f->refresh();
}

void form::on_create() { init(); }

void form::on_enable() {
    if (!own_change_ && !listed()) show();
}

void form::on_disable() {
    // Destruction is not a hide: a screen torn down with its scene must not bring others up.
    if (owner().destroyed()) return;
    if (!own_change_ && listed()) hide();
}

void form::on_destroy() {
    allShown.erase(
        std::remove_if(allShown.begin(), allShown.end(),
                       [this](const engine::handle<form>& h) { return h.get() == this || !h; }),
        allShown.end());
    if (window.get() == this) window.reset();
    if (currentBox.get() == this) currentBox.reset();
    if (main.get() == this) main.reset();
}

}  // namespace game
