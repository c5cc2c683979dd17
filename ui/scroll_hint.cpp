#include "ui/scroll_hint.hpp"

#include "engine/core/object.hpp"
#include "engine/ui/ui_scroll_view.hpp"

namespace game {

bool scroll_hint::more_that_way(const engine::ui_scroll_view& view, float side) {
    // Less than a canvas unit to go is no more to see.
    if (view.scroll_range() < 1) return false;
    const float left_to_go = side > 0 ? 1 - view.normalized_position : view.normalized_position;
    return left_to_go * view.scroll_range() >= 1;
}

void scroll_hint::on_late_update() {
    if (owner().child_count() == 0) return;
    const engine::ui_scroll_view* view = scroll.get();
    engine::object* mark = owner().child(0);
    const bool more = view && more_that_way(*view, side);
    if (mark->active_self() != more) mark->set_active(more);
}

}  // namespace game
