#pragma once
// A button: calls its listeners when a finger that went down on it comes up on it. It tints
// its target image while pressed and while not interactable; a button that is not
// interactable lets touches through to whatever lies under it.

#include <functional>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/ui/ui_element.hpp"

namespace engine {

class ui_image;

class ui_button : public ui_element {
public:
    bool interactable = true;
    handle<ui_image> target;  // the image on the button's own object if empty
    engine::color pressed_tint{0.75f, 0.75f, 0.75f, 1};
    engine::color disabled_tint{0.6f, 0.6f, 0.6f, 0.5f};

    // Listeners are added at run time (they are not copied by instantiate). They run at the
    // start of the frame, when the input system hands the release to the UI.
    void add_listener(std::function<void()> listener);
    void remove_all_listeners() { listeners_.clear(); }
    int listener_count() const { return static_cast<int>(listeners_.size()); }
    // Calls the listeners as a tap would.
    void click();
    bool pressed() const { return pressed_; }

    bool catches_touch() const override { return interactable; }
    void touch_began(const ui_touch& t) override;
    void touch_moved(const ui_touch& t) override;
    void touch_ended(const ui_touch& t) override;
    void touch_canceled() override;
    void on_late_update() override;
    void on_disable() override;

private:
    void apply_tint();
    std::vector<std::function<void()>> listeners_;
    bool pressed_ = false;
    bool held_ = false;
};

}  // namespace engine
