#pragma once

namespace engine {

// Registers ui_canvas, ui_rect, ui_image, ui_text, ui_button, ui_scroll_view and ui_joystick
// with their fields. Harmless to call twice.
void register_ui_components();

}  // namespace engine
