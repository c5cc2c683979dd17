/*
 * Turns one captured finger into an aim vector. The touch callbacks store the down point and the
 * current point, raw derives the vector from them, and the frame number saved on release keeps the
 * aim readable through that frame.
 */
#include "engine/ui/ui_joystick.hpp"

#include "engine/input/input.hpp"
#include "engine/render/painter.hpp"

namespace engine {

vec2 ui_joystick::raw() const {
    if (range <= 0) return {};
    // With range 150, a finger dragged from x 300 to 225 gives +0.5, pointing away from the drag.
    vec2 d = (down_ - current_) / range;
    return d.length_squared() > 1 ? d.normalized() : d;
}

vec2 ui_joystick::deflection() const { return held_ || released() ? raw() : vec2{}; }

bool ui_joystick::released() const {
    return !held_ && released_frame_ != 0 && released_frame_ == input::frame();
}

void ui_joystick::touch_began(const ui_touch& t) {
    held_ = true;
    finger_ = t.id;
    down_ = t.start_position;
    current_ = t.position;
}

void ui_joystick::touch_moved(const ui_touch& t) { current_ = t.position; }

void ui_joystick::touch_ended(const ui_touch& t) {
    // Stored before letting go, because deflection still reads it during the release frame.
    current_ = t.position;
    held_ = false;
    finger_ = -1;
    released_frame_ = input::frame();
}

void ui_joystick::touch_canceled() {
    held_ = false;
    finger_ = -1;
    // Zero means no release, so a cancelled touch never reports released.
    released_frame_ = 0;
}

void ui_joystick::on_disable() { touch_canceled(); }

void ui_joystick::build_ui(painter& p, const ui_frame& f) {
    if (!held_ && !idle_visible) return;
    float s = std::fabs(f.scale.x);
    vec2 base = held_ ? down_ : f.area.centre();
    vec2 knob = held_ ? down_ - raw() * range : base;
    p.ellipse(base, vec2{base_radius, base_radius} * s, base_color);
    p.ellipse(knob, vec2{knob_radius, knob_radius} * s, knob_color);
}

}  // namespace engine
