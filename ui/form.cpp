#include "ui/form.hpp"

#include <algorithm>

#include "contracts/battle.hpp"

namespace game {

namespace {

// Switches the object while telling the enable hooks that the registry already knows.
struct own_change_guard {
    bool& flag;
    bool saved;
    explicit own_change_guard(bool& f) : flag(f), saved(f) { flag = true; }
    ~own_change_guard() { flag = saved; }
};

bool is_box(const engine::handle<form>& h) { return !h || h->type == formType::mini; }

// The boxes a window's own boxes covered go when the window does.
void drop_covered_boxes() {
    while (!form::under().empty() && is_box(form::under().back())) form::under().pop_back();
}

engine::handle<form> take_top() {
    engine::handle<form> top = form::under().back();
    form::under().pop_back();
    return top;
}

}  // namespace

std::any form::read(const std::string&) { return {}; }

void form::write(const std::string&, const std::any&) {}

bool form::shown() const { return owner().active_in_hierarchy() && enabled(); }

bool form::listed() const {
    return std::any_of(allShown().begin(), allShown().end(),
                       [this](const engine::handle<form>& h) { return h.get() == this; });
}

void form::show() {
    if (type == formType::normal) {
        form* w = window().get();
        // A window closes every box: the open one and those it covered.
        drop_covered_boxes();
        if (form* b = currentBox().get()) {
            own_change_guard g(own().covering);
            b->hide();
        }
        if (w && w != this) {
            own_change_guard g(own().covering);
            w->hide();
        }
        if (this == main().get()) {
            under().clear();  // nothing lies under the main menu
        } else if (w && w != this) {
            under().emplace_back(w);
            // A screen that lay covered comes back to the top: what was over it goes.
            auto it =
                std::find_if(under().begin(), under().end(),
                             [this](const engine::handle<form>& h) { return h.get() == this; });
            under().erase(it, under().end());
        }
        window() = this;
    }
    // Read again: hiding the window may have changed what this form is.
    if (type == formType::mini) {
        if (form* b = currentBox().get(); b && b != this) {
            {
                own_change_guard g(own().covering);
                b->hide();
            }
            under().emplace_back(b);
        }
        currentBox() = this;
    }
    allShown().emplace_back(this);
    if (type != formType::status) shown_log().push_back(owner().name());
    own_change_guard g(own_change_);
    owner().set_active(true);
}

void form::hide() {
    const bool for_good = !own().covering;
    engine::handle<form> back;
    if (currentBox().get() == this) {
        currentBox().reset();
        if (for_good && !under().empty() && is_box(under().back())) back = take_top();
    }
    if (window().get() == this) {
        window().reset();
        if (for_good) {
            drop_covered_boxes();
            if (forceDontShowMain()) {
                under().clear();
            } else if (!under().empty()) {
                back = take_top();
            } else if (form* m = main().get(); m && m != this && !battle::isGame()) {
                back = engine::handle<form>(m);
            }
        }
    }
    auto it = std::find_if(allShown().begin(), allShown().end(),
                           [this](const engine::handle<form>& h) { return h.get() == this; });
    if (it != allShown().end()) allShown().erase(it);
    {
        own_change_guard g(own_change_);
        owner().set_active(false);
    }
    forceDontShowMain() = false;
    if (form* f = back.get()) {
        own_change_guard g(own().returning);
        f->show();
    }
}

void form::refreshAllShown() {
    // A snapshot, so that a screen breaking the rule and showing or hiding from its refresh
    // cannot pull the list out from under the walk.
    std::vector<engine::handle<form>> shown_now = allShown();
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
    allShown().erase(
        std::remove_if(allShown().begin(), allShown().end(),
                       [this](const engine::handle<form>& h) { return h.get() == this || !h; }),
        allShown().end());
    if (window().get() == this) window().reset();
    if (currentBox().get() == this) currentBox().reset();
    if (main().get() == this) main().reset();
    std::erase_if(under(), [this](const engine::handle<form>& h) { return h.get() == this || !h; });
}

}  // namespace game
