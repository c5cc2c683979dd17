/*
 * At start, takes the first child as the head and records where the ropes begin in its local
 * space.
 */
#include "units/ballon2.hpp"

#include "engine/core/object.hpp"
#include "engine/render/line.hpp"

namespace game {

void ballon2::on_start() {
    engine::object* h = owner().child(0);
    head = engine::handle<engine::object>(h);
    lines_pivot.clear();
    lines.clear();
    for (engine::line* l : owner().get_components_in_children<engine::line>(true)) {
        lines.emplace_back(l);
        // A rope skipped here still stands in lines, so the two lists can differ in length.
        if (!h || l->points.empty()) continue;
        engine::vec2 p = l->points.front();
        engine::vec2 world = l->world_space ? p : l->owner().transform_point(p);
        lines_pivot.push_back(h->inverse_transform_point(world));
    }
}

}  // namespace game
