#pragma once
// UI trees for the UI tests: a 1280 x 720 picture, so canvas units are pixels.

#include "engine/core/object.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_canvas.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_rect.hpp"
#include "render_fixture.hpp"

namespace media_test {

class ui_world : public world {
public:
    ui_world() : world(1280, 720) {
        canvas = &s.create("canvas").add_component<engine::ui_canvas>();
    }

    // A rect of the given size with its centre at `centre` (canvas units), under `parent`.
    engine::object& box(engine::vec2 centre, engine::vec2 size, engine::object* parent = nullptr,
                        const char* name = "box") {
        auto& o = s.create(name, parent ? parent : &canvas->owner());
        auto& r = o.add_component<engine::ui_rect>();
        r.anchor_min = r.anchor_max = {0, 0};
        r.pivot = {0.5f, 0.5f};
        r.anchored_position = centre;
        r.size = size;
        if (parent) {
            // Positions stay in canvas units: undo the parent's placement.
            engine::rect pr = parent->get_component<engine::ui_rect>()->canvas_rect();
            r.anchored_position = centre - pr.min;
        }
        return o;
    }

    engine::ui_button& button(engine::vec2 centre, engine::vec2 size, int& clicks,
                              engine::object* parent = nullptr) {
        auto& o = box(centre, size, parent, "button");
        o.add_component<engine::ui_image>();
        auto& b = o.add_component<engine::ui_button>();
        b.add_listener([&clicks] { ++clicks; });
        return b;
    }

    void tap(engine::vec2 canvas_point, int finger = 0) {
        engine::input::script::touch_down_canvas(canvas_point, finger);
        engine::input::script::touch_up_canvas(canvas_point, finger);
        step();
    }

    engine::ui_canvas* canvas = nullptr;
};

}  // namespace media_test
