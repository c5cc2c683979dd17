#pragma once
// Small look-ups the screens share: a child by name, the first label or image under it.

#include <string>

#include "engine/core/handle.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/ui_text.hpp"

namespace game::screen_parts {

inline engine::object* child(const engine::object& o, const char* name) {
    return o.find_child(name);
}

// The first text label in the subtree of `o`, inactive ones included.
inline engine::handle<engine::ui_text> label_under(const engine::object* o) {
    if (!o) return {};
    return engine::handle<engine::ui_text>(o->get_component_in_children<engine::ui_text>(true));
}

inline void set_text(const engine::handle<engine::ui_text>& label, const std::string& text) {
    if (engine::ui_text* t = label.get()) t->text = text;
}

inline void set_active(engine::object* o, bool on) {
    if (o && o->active_self() != on) o->set_active(on);
}

}  // namespace game::screen_parts
