#pragma once
// The base of UI components: what draws inside its object's rect, what takes touches, or
// both. Components of a UI tree draw in hierarchy order (children over their parents, later
// siblings over earlier ones), and touches go to the topmost control under the finger.

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/ui/ui_rect.hpp"

namespace engine {

class painter;

// A touch as a UI control sees it, in canvas units.
struct ui_touch {
    int id = -1;
    vec2 position;
    vec2 start_position;
    bool inside = false;  // the finger is over the control now
};

class ui_element : public component {
public:
    // Draws inside `frame`; the painter maps canvas units to pixels.
    virtual void build_ui(painter&, const ui_frame&) {}

    // Whether a finger landing on this element now belongs to it.
    virtual bool catches_touch() const { return false; }
    // A panel that keeps touches from the game without doing anything with them.
    virtual bool blocks_touch() const { return false; }
    virtual void touch_began(const ui_touch&) {}
    virtual void touch_moved(const ui_touch&) {}
    virtual void touch_ended(const ui_touch&) {}
    virtual void touch_canceled() {}
};

}  // namespace engine
