/*
 * Describes the UI component types to the component registry. Each type is added under a string
 * name, and the chained field calls pair a name with a pointer to a public member; fields holding
 * an enum also pass a list of value names. Run-time state such as press flags, drag state and
 * listeners is left out.
 */
#include "engine/ui/ui_register.hpp"

#include "engine/core/registry.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_canvas.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_joystick.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_scroll_view.hpp"
#include "engine/ui/ui_text.hpp"

namespace engine {

// A member added to one of these components is not registered until it gets a field line here. The
// strings are separate from the members, so renaming a member in C++ leaves its registered name as
// it was.
void register_ui_components() {
    auto& r = component_registry::get();
    r.add<ui_canvas>("ui_canvas")
        .field("reference_resolution", &ui_canvas::reference_resolution)
        .field("match_height", &ui_canvas::match_height)
        .field("sort_order", &ui_canvas::sort_order);
    r.add<ui_rect>("ui_rect")
        .field("anchor_min", &ui_rect::anchor_min)
        .field("anchor_max", &ui_rect::anchor_max)
        .field("pivot", &ui_rect::pivot)
        .field("anchored_position", &ui_rect::anchored_position)
        .field("size", &ui_rect::size);
    // The names follow the declaration order of ui_shape and fill_origin, so rectangle and left
    // line up with value 0. Keep both in step when an enumerator is added or moved. tint is left
    // out because the driving button sets it.
    r.add<ui_image>("ui_image")
        .field("shape", &ui_image::shape, {"rectangle", "rounded_rectangle", "ellipse", "capsule"})
        .field("color", &ui_image::color)
        .field("corner_radius", &ui_image::corner_radius)
        .field("fill_amount", &ui_image::fill_amount)
        .field("fill_from", &ui_image::fill_from, {"left", "right"})
        .field("image", &ui_image::image)
        .field("blocks_touches", &ui_image::blocks_touches);
    r.add<ui_text>("ui_text")
        .field("text", &ui_text::text)
        .field("font_size", &ui_text::font_size)
        .field("color", &ui_text::color)
        .field("align", &ui_text::align, {"left", "center", "right"})
        .field("valign", &ui_text::valign, {"top", "middle", "bottom"})
        .field("wrap", &ui_text::wrap)
        .field("bold", &ui_text::bold)
        .field("capitals", &ui_text::capitals);
    // pressed_ and held_ are private and follow the finger, so only the settings are registered.
    r.add<ui_button>("ui_button")
        .field("interactable", &ui_button::interactable)
        .field("target", &ui_button::target)
        .field("pressed_tint", &ui_button::pressed_tint)
        .field("disabled_tint", &ui_button::disabled_tint);
    r.add<ui_scroll_view>("ui_scroll_view")
        .field("content", &ui_scroll_view::content)
        .field("normalized_position", &ui_scroll_view::normalized_position)
        .field("inertia", &ui_scroll_view::inertia)
        .field("deceleration_rate", &ui_scroll_view::deceleration_rate)
        .field("drag_threshold", &ui_scroll_view::drag_threshold);
    r.add<ui_joystick>("ui_joystick")
        .field("range", &ui_joystick::range)
        .field("base_radius", &ui_joystick::base_radius)
        .field("knob_radius", &ui_joystick::knob_radius)
        .field("base_color", &ui_joystick::base_color)
        .field("knob_color", &ui_joystick::knob_color)
        .field("idle_visible", &ui_joystick::idle_visible);
}

}  // namespace engine
