/*
 * Routes each touch of a frame to one UI element. A new press is hit-tested against the laid-out
 * canvases from the top down, and the element found is captured under the touch id; later phases
 * go to that capture without another hit test until the touch ends or is canceled. A sideways drag
 * can hand the capture to an enclosing scroll view. The captures belong to the current engine
 * context, so they carry over from one call to the next.
 */
#include "engine/ui/ui_router.hpp"

#include <map>

#include "engine/core/context.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/ui_canvas.hpp"
#include "engine/ui/ui_element.hpp"
#include "engine/ui/ui_layout.hpp"
#include "engine/ui/ui_scroll_view.hpp"

namespace engine {
namespace {

// A handle rather than a pointer, because the capture outlives the call and its element may be
// gone by the next frame.
struct capture {
    handle<ui_element> target;
};

// The captures of the engine context, by touch id.
struct capture_map {
    std::map<int, capture> by_touch;
};
std::map<int, capture>& captures() { return context::current().part<capture_map>().by_touch; }

// Falls back to the default canvas scale when the element has no canvas above it.
float scale_of(const ui_element& e) {
    const ui_canvas* c = e.owner().get_component_in_parent<ui_canvas>();
    return c ? c->scale() : screen::canvas_scale();
}

// The element's current rect, clipped by the scroll views around it.
rect area_of(const ui_element& e) {
    rect r;
    const object* o = &e.owner();
    // An element without a ui_rect of its own takes the nearest one above it.
    if (const ui_rect* own = o->get_component<ui_rect>())
        r = own->canvas_rect();
    else if (const ui_rect* up = o->get_component_in_parent<ui_rect>())
        r = up->canvas_rect();
    // Starts at the parent, so a scroll view is not clipped by its own window, only by those
    // further out.
    for (const object* p = o->parent(); p; p = p->parent())
        if (auto* sv = p->get_component<ui_scroll_view>(); sv && sv->active_and_enabled())
            if (const ui_rect* vr = p->get_component<ui_rect>()) r = r.intersect(vr->canvas_rect());
    return r;
}

// Converts pixels to canvas units: at a scale of 1.5, a touch at x 300 becomes 200.
ui_touch to_ui(const touch& t, const ui_element& e) {
    float k = scale_of(e);
    ui_touch u;
    u.id = t.id;
    u.position = t.position / k;
    u.start_position = t.start_position / k;
    rect a = area_of(e);
    // contains counts the edges as inside, so a rect clipped to zero size would still hold its
    // corner point without the size checks.
    u.inside = a.size.x > 0 && a.size.y > 0 && a.contains(u.position);
    return u;
}

}  // namespace

ui_element* hit_test(const scene& s, vec2 screen, bool* blocked) {
    if (blocked) *blocked = false;
    auto canvases = ui_canvas::sorted(s);
    // Canvases, placed objects and components are all walked backwards, since the last drawn is on
    // top. The first active element that catches or blocks ends the search; one that does neither
    // is passed over.
    for (auto ci = canvases.rbegin(); ci != canvases.rend(); ++ci) {
        vec2 p = (*ci)->screen_to_canvas(screen);
        auto placed = lay_out(**ci);
        for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
            rect area = it->clipped ? it->frame.area.intersect(it->clip) : it->frame.area;
            if (area.size.x <= 0 || area.size.y <= 0 || !area.contains(p)) continue;
            const auto& comps = it->target->components();
            for (auto c = comps.rbegin(); c != comps.rend(); ++c) {
                auto* e = dynamic_cast<ui_element*>(c->get());
                if (!e || !e->active_and_enabled()) continue;
                if (e->catches_touch()) return e;
                if (e->blocks_touch()) {
                    if (blocked) *blocked = true;
                    return nullptr;
                }
            }
        }
    }
    return nullptr;
}

void route_touches(const scene& s, std::vector<touch>& touches) {
    auto& caps = captures();
    for (touch& t : touches) {
        if (t.pressed_this_frame) {
            // A new press must not inherit a capture left under the same id.
            caps.erase(t.id);
            bool blocked = false;
            // Tests where the finger went down, which may differ from where it is by now.
            if (ui_element* hit = hit_test(s, t.start_position, &blocked)) {
                caps[t.id] = {handle<ui_element>(hit)};
                t.over_ui = true;
                hit->touch_began(to_ui(t, *hit));
            } else if (blocked) {
                t.over_ui = true;
            }
        }
        auto it = caps.find(t.id);
        if (it == caps.end()) continue;
        ui_element* e = it->second.target.get();
        // The finger is not offered to another control; only a new press makes a capture.
        if (!e) {
            caps.erase(it);
            continue;
        }
        // A sideways drag that starts on a control inside a scroll view scrolls instead.
        if (!dynamic_cast<ui_scroll_view*>(e) && t.phase != touch_phase::canceled) {
            ui_touch u = to_ui(t, *e);
            for (object* p = e->owner().parent(); p; p = p->parent())
                if (auto* sv = p->get_component<ui_scroll_view>(); sv && sv->active_and_enabled()) {
                    // Only horizontal travel counts. With a threshold of 12 and a scale of 1.5,
                    // the finger must move 18 pixels. This runs before the phase is handled, so a
                    // release past the threshold ends the scroll view's drag and the control gets
                    // touch_canceled, not touch_ended.
                    if (std::fabs(u.position.x - u.start_position.x) >= sv->drag_threshold) {
                        e->touch_canceled();
                        e = sv;
                        it->second.target = handle<ui_element>(e);
                        e->touch_began(to_ui(t, *e));
                    }
                    // Only the nearest active scroll view is considered, whether or not it took
                    // the drag.
                    break;
                }
        }
        switch (t.phase) {
            case touch_phase::began:
                // A touch pressed this frame has already had touch_began above.
                if (!t.pressed_this_frame) e->touch_moved(to_ui(t, *e));
                break;
            case touch_phase::moved:
            case touch_phase::stationary:
                e->touch_moved(to_ui(t, *e));
                break;
            case touch_phase::ended:
                e->touch_ended(to_ui(t, *e));
                caps.erase(it);
                break;
            case touch_phase::canceled:
                e->touch_canceled();
                caps.erase(it);
                break;
            case touch_phase::none:
                break;
        }
    }
}

// The controls are not told: no touch_canceled is sent, and fingers still down are ignored until
// they press again.
void reset_ui_routing() { captures().clear(); }

namespace {
// Holds nothing of its own: what it routes by is the context's.
class canvas_router final : public touch_router {
public:
    float canvas_scale(const scene& s) const override {
        auto canvases = ui_canvas::sorted(s);
        // Uses the canvas drawn first, the one with the lowest sort_order, and gives 0 when the
        // scene has none.
        return canvases.empty() ? 0 : canvases.front()->scale();
    }
    void route(const scene& s, std::vector<touch>& touches) override { route_touches(s, touches); }
    void reset() override { reset_ui_routing(); }
};
}  // namespace

touch_router& ui_touch_router() {
    static canvas_router r;
    return r;
}

}  // namespace engine
