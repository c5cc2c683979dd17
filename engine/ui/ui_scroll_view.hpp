#pragma once
// A horizontal scroll view: its rect is the window onto `content`, a wider rect among its
// children, which is clipped to the window. normalized_position 0 shows the content's left
// end and 1 its right end. A finger drags it; with inertia it glides on after the release.
// A finger that went down on a button inside it and then moves sideways becomes a drag.

#include "engine/core/handle.hpp"
#include "engine/ui/ui_element.hpp"

namespace engine {

class ui_scroll_view : public ui_element {
public:
    handle<ui_rect> content;
    float normalized_position = 0;
    bool inertia = true;
    float deceleration_rate = 0.135f;  // share of gliding speed kept after one second
    float drag_threshold = 12;         // canvas units a finger must move to start a drag

    void set_normalized_position(float v);
    // How far the content can move, in canvas units (0 when it fits).
    float scroll_range() const;
    bool dragging() const { return dragging_; }
    float velocity() const { return velocity_; }

    bool catches_touch() const override { return true; }
    void touch_began(const ui_touch& t) override;
    void touch_moved(const ui_touch& t) override;
    void touch_ended(const ui_touch& t) override;
    void touch_canceled() override;
    void on_update() override;
    void on_late_update() override;

private:
    void apply();
    bool dragging_ = false;
    float drag_start_position_ = 0, drag_start_x_ = 0;
    double last_time_ = 0;
    float velocity_ = 0;  // normalised units per second
};

}  // namespace engine
