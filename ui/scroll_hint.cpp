#include "ui/scroll_hint.hpp"

#include <algorithm>

#include "engine/core/object.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_scroll_view.hpp"

namespace game {

namespace {
// The share of the window a page moves: the card cut at the edge comes whole into sight.
constexpr float page_share = 0.8f;
}  // namespace

bool scroll_hint::more_that_way(const engine::ui_scroll_view& view, float side) {
    // Less than a canvas unit to go is no more to see.
    if (view.scroll_range() < 1) return false;
    const float left_to_go = side > 0 ? 1 - view.normalized_position : view.normalized_position;
    return left_to_go * view.scroll_range() >= 1;
}

void scroll_hint::page(engine::ui_scroll_view& view, float side) {
    const float range = view.scroll_range();
    const auto* window = view.owner().get_component<engine::ui_rect>();
    if (range < 1 || !window) return;
    const float by = page_share * window->canvas_rect().size.x / range;
    view.set_normalized_position(
        std::clamp(view.normalized_position + (side > 0 ? by : -by), 0.0f, 1.0f));
}

void scroll_hint::on_create() {
    if (owner().child_count() == 0) return;
    auto* arrow = owner().child(0)->get_component<engine::ui_button>();
    if (!arrow) return;
    engine::handle<scroll_hint> self(this);
    arrow->add_listener([self] {
        if (scroll_hint* h = self.get())
            if (engine::ui_scroll_view* view = h->scroll.get()) page(*view, h->side);
    });
}

void scroll_hint::on_late_update() {
    if (owner().child_count() == 0) return;
    const engine::ui_scroll_view* view = scroll.get();
    engine::object* mark = owner().child(0);
    const bool more = view && more_that_way(*view, side);
    if (mark->active_self() != more) mark->set_active(more);
}

}  // namespace game
