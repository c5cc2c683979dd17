#pragma once
// Look-ups the market screens share: a child by a chain of names, the first label under an
// object, and the item pictures they draw.

#include <initializer_list>
#include <string>

#include "engine/core/handle.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/ui_text.hpp"
#include "ui/screen_parts.hpp"

namespace game::market_parts {

// The object reached from `o` by one child name after another, or nullptr.
inline engine::object* path(engine::object* o, std::initializer_list<const char*> names) {
    for (const char* n : names) {
        if (!o) return nullptr;
        o = o->find_child(n);
    }
    return o;
}

// The first object named `name` in the subtree of `o` (depth first), or nullptr.
inline engine::object* find(const engine::object& o, const char* name) {
    for (int k = 0; k < o.child_count(); ++k) {
        engine::object* c = o.child(k);
        if (c->name() == name) return c;
        if (engine::object* deeper = find(*c, name)) return deeper;
    }
    return nullptr;
}

using screen_parts::label_under;
using screen_parts::set_active;
using screen_parts::set_text;

inline void set_active(const engine::handle<engine::object>& o, bool on) {
    set_active(o.get(), on);
}

// The picture an object shows: the asset path of an icon; empty shows nothing.
void set_picture(engine::object* o, const std::string& picture);
// The picture's opacity, its colour otherwise kept.
void set_picture_alpha(engine::object* o, float alpha);

}  // namespace game::market_parts
