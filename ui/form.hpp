#pragma once
// Every screen is a form: one component on one UI object. Screens are looked up by class,
// shown and hidden through the registry below (at most one full window and one box open at a
// time), take input through write(key, value) and redraw themselves in refresh().
//
// A screen opened over another covers it: the covered one goes off screen but is kept, in
// order, in `under`, and closing the screen over it brings it back as it was left. So the
// enemy list opened from the market closes to the market, the market opened from the main
// menu closes to the menu, and one opened over a level (the pause's shop) closes to the level
// under it. Nothing lies under the main menu, and starting a level (forceDontShowMain) closes
// the window for good with everything it covered. Only with no level loaded and nothing
// covered does a closed window fall back to the main menu: the main menu never comes up over
// a level.

#include <any>
#include <map>
#include <string>
#include <typeindex>
#include <vector>

#include "contracts/game_state.hpp"
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scene.hpp"

namespace game {

enum class formType : int {
    normal = 0,  // a full screen; at most one is the current window
    status = 1,  // an overlay that never replaces anything
    mini = 2,    // a box over the window; at most one is the current box
};

class form : public engine::behaviour {
public:
    formType type = formType::normal;

    // The registry, a part of the game state. It only refers to forms; the scene owns them,
    // and a destroyed form reads as empty here.
    struct kept {
        std::map<std::type_index, engine::handle<form>> _forms;
        engine::handle<form> currentBox;
        engine::handle<form> window;
        // In order of showing; a form shown twice without a hide between stands in it twice.
        std::vector<engine::handle<form>> allShown;
        engine::handle<form> main;
        // The windows and boxes covered by the ones shown over them, bottom first.
        std::vector<engine::handle<form>> under;
        // One-shot: the next hide of the window brings nothing back in its place (neither what
        // it covered nor the main menu), and forgets all it covered: a level is starting.
        bool forceDontShowMain = false;
        // The names of the screens and boxes shown in this game, in order (for the run report).
        std::vector<std::string> shown_log;
        bool covering = false;   // see covering()
        bool returning = false;  // see returning()
    };
    static kept& own() { return game::part<kept>(); }

    static std::map<std::type_index, engine::handle<form>>& _forms() { return own()._forms; }
    static engine::handle<form>& currentBox() { return own().currentBox; }
    static engine::handle<form>& window() { return own().window; }
    static std::vector<engine::handle<form>>& allShown() { return own().allShown; }
    static engine::handle<form>& main() { return own().main; }
    static std::vector<engine::handle<form>>& under() { return own().under; }
    static bool& forceDontShowMain() { return own().forceDontShowMain; }
    static std::vector<std::string>& shown_log() { return own().shown_log; }

    virtual void init() {}
    virtual std::any read(const std::string& key);
    virtual void write(const std::string& key, const std::any& value);
    virtual void show();
    virtual void hide();
    virtual void refresh() {}

    // The form's object is active and the form enabled.
    bool shown() const;
    // While a screen's hide runs because another screen now covers it (it comes back when
    // that one closes), and while a screen's show runs because the one over it has closed.
    static bool covering() { return own().covering; }
    static bool returning() { return own().returning; }

    // The one form of class T in the current scene, found (active or not) on the first request
    // and initialised then; nullptr when the scene holds none.
    template <class T>
    static T* getForm() {
        auto key = std::type_index(typeid(T));
        auto& forms = _forms();
        if (auto it = forms.find(key); it != forms.end())
            if (form* f = it->second.get()) return static_cast<T*>(f);
        engine::scene* s = engine::scene::current();
        if (!s) return nullptr;
        for (T* found : s->find_all<T>(true)) {
            if (found->destroyed() || found->owner().destroyed()) continue;
            forms[key] = engine::handle<form>(static_cast<form*>(found));
            found->init();
            return found;
        }
        return nullptr;
    }

    // Calls refresh on every entry of allShown, in order.
    static void refreshAllShown();

    bool listed() const;  // stands in allShown

    void on_create() override;
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

private:
    bool own_change_ = false;  // show/hide is switching the object itself
};

}  // namespace game
