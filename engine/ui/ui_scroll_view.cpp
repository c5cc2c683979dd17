/*
 * Keeps the scroll as a 0..1 position and turns it into an offset of the content rect in apply.
 * Dragging sets the position from where the drag began and measures a velocity; after release,
 * on_update glides on with it until it fades or meets an end.
 */
#include "engine/ui/ui_scroll_view.hpp"

#include <cmath>

#include "engine/core/object.hpp"
#include "engine/core/scene.hpp"

namespace engine {

float ui_scroll_view::scroll_range() const {
    const ui_rect* c = content.get();
    const ui_rect* view = owner().get_component<ui_rect>();
    if (!c || !view) return 0;
    return std::max(0.0f, c->canvas_rect().size.x - view->canvas_rect().size.x);
}

void ui_scroll_view::set_normalized_position(float v) {
    normalized_position = clamp01(v);
    apply();
}

void ui_scroll_view::apply() {
    normalized_position = clamp01(normalized_position);
    ui_rect* c = content.get();
    const ui_rect* view = owner().get_component<ui_rect>();
    if (!c || !view) return;
    ui_frame cf = c->frame();
    rect vr = view->canvas_rect();
    float range = std::max(0.0f, cf.area.size.x - vr.size.x);
    // With content 1000 wide and a window 400 wide, range is 600; position 0.5 puts the content's
    // left edge 300 left of the window's.
    float wanted = vr.min.x - normalized_position * range;
    float own_scale = c->owner().local_scale().x;
    // anchored_position is in the parent's units, so the content's own scale is divided out again.
    float parent_scale = own_scale != 0 ? cf.scale.x / own_scale : cf.scale.x;
    // Shifts by the remaining error, so it works for any anchors and pivot, and repeating it
    // changes nothing.
    if (parent_scale != 0) c->anchored_position.x += (wanted - cf.area.min.x) / parent_scale;
}

void ui_scroll_view::touch_began(const ui_touch& t) {
    dragging_ = true;
    velocity_ = 0;
    drag_start_position_ = normalized_position;
    drag_start_x_ = t.start_position.x;
    last_time_ = owner_scene().clock().real_time();
    // Applies movement already made, which matters when a drag is taken over from a button.
    touch_moved(t);
}

void ui_scroll_view::touch_moved(const ui_touch& t) {
    if (!dragging_) return;
    float range = scroll_range();
    if (range <= 0) return;
    float before = normalized_position;
    // Minus, because content follows the finger: 60 units left over a range of 600 adds 0.1.
    normalized_position = clamp01(drag_start_position_ - (t.position.x - drag_start_x_) / range);
    double now = owner_scene().clock().real_time();
    double dt = now - last_time_;
    if (dt > 1e-4) {
        float v = static_cast<float>((normalized_position - before) / dt);
        // Blends in 60% of the newest speed to smooth out uneven touch samples.
        velocity_ = lerp(velocity_, v, 0.6f);
        last_time_ = now;
    }
    apply();
}

void ui_scroll_view::touch_ended(const ui_touch& t) {
    touch_moved(t);
    dragging_ = false;
    if (!inertia) velocity_ = 0;
}

void ui_scroll_view::touch_canceled() {
    dragging_ = false;
    velocity_ = 0;
}

void ui_scroll_view::on_update() {
    if (dragging_ || velocity_ == 0) return;
    float dt = static_cast<float>(owner_scene().clock().unscaled_delta());
    normalized_position += velocity_ * dt;
    // Raising to dt makes the decay independent of frame rate.
    velocity_ *= std::pow(deceleration_rate, dt);
    if (normalized_position <= 0 || normalized_position >= 1 || std::fabs(velocity_) < 0.01f)
        velocity_ = 0;
    apply();
}

// Runs at rest too, so a position or size changed elsewhere still takes effect.
void ui_scroll_view::on_late_update() { apply(); }

}  // namespace engine
