#pragma once
// The on-screen aiming joystick. A finger that goes down anywhere in its rect marks the
// down point; pulling back from it, like drawing a bowstring, aims: the deflection is the
// vector from the finger to the down point divided by `range` (canvas units), at most 1
// long, so the shot flies opposite to the drag. While held it draws a base at the down
// point and a knob under the finger (kept within range); at rest it can show itself in the
// middle of its rect.

#include <cstdint>

#include "engine/ui/ui_element.hpp"

namespace engine {

class ui_joystick : public ui_element {
public:
    float range = 150;
    float base_radius = 110;
    float knob_radius = 45;
    engine::color base_color{1, 1, 1, 0.18f};
    engine::color knob_color{1, 1, 1, 0.55f};
    // Shows the joystick at rest in the middle of its rect while nobody holds it.
    bool idle_visible = false;

    // While held, and in the frame the finger lifts (so the shot can use the final aim);
    // zero otherwise.
    vec2 deflection() const;
    bool held() const { return held_; }
    // The finger lifted this frame.
    bool released() const;
    int finger() const { return finger_; }
    vec2 down_point() const { return down_; }

    bool catches_touch() const override { return !held_; }
    void touch_began(const ui_touch& t) override;
    void touch_moved(const ui_touch& t) override;
    void touch_ended(const ui_touch& t) override;
    void touch_canceled() override;
    void on_disable() override;
    void build_ui(painter& p, const ui_frame& f) override;

private:
    vec2 raw() const;
    bool held_ = false;
    int finger_ = -1;
    vec2 down_, current_;
    std::uint64_t released_frame_ = 0;
};

}  // namespace engine
