/*
 * Arranges the tiles of a scroll list and manages the template they are copied from. A screen gets
 * the template with tile_template, makes its copies beside it, then calls finish_tiles, which
 * removes the template and places the rest.
 */
#include "ui/market_layout.hpp"

#include <algorithm>

#include "engine/core/object.hpp"
#include "engine/core/scene.hpp"
#include "engine/log/log.hpp"
#include "engine/ui/ui_rect.hpp"
#include "ui/market_parts.hpp"

namespace game::market_layout {

void lay_out_tiles(engine::object& content, int rows, float gap) {
    auto* area = content.get_component<engine::ui_rect>();
    if (!area) return;
    rows = std::max(rows, 1);
    int placed = 0;
    engine::vec2 tile_size{0, 0};
    for (int k = 0; k < content.child_count(); ++k) {
        engine::object* tile = content.child(k);
        // Tiles already destroyed may still be among the children and must not take up a place.
        if (tile->destroyed()) continue;
        auto* r = tile->get_component<engine::ui_rect>();
        if (!r) continue;
        tile_size = r->size;
        // Columns fill from top to bottom: with 2 rows the third tile, placed = 2, goes to column
        // 1, row 0.
        int column = placed / rows, row = placed % rows;
        // Tiles hang from the content's top-left corner.
        r->anchor_min = r->anchor_max = {0, 1};
        r->pivot = {0, 1};
        r->anchored_position = {gap + column * (tile_size.x + gap),
                                -gap - row * (tile_size.y + gap)};
        ++placed;
    }
    // Rounds up, so 5 tiles in 2 rows need 3 columns. The width below uses the size of the last
    // tile placed, so tiles are expected to be equally wide; with none it is just the gap.
    int columns = (placed + rows - 1) / rows;
    area->anchor_min = {0, 0};
    area->anchor_max = {0, 1};
    area->pivot = {0, 0.5f};
    area->anchored_position = {0, 0};
    area->size = {gap + columns * (tile_size.x + gap), 0};
}

engine::object* tile_template(engine::object& screen, const engine::component& owner) {
    engine::object* content =
        market_parts::path(market_parts::find(screen, "Viewport"), {"Content"});
    engine::object* tile = content && content->child_count() > 0 ? content->child(0) : nullptr;
    if (!tile) engine::log::error("no tile template under Viewport/Content", &owner);
    return tile;
}

void finish_tiles(engine::object& tile) {
    // The parent has to be read before the tile is destroyed, and the template must be gone before
    // the layout or it would take the first place.
    engine::object* content = tile.parent();
    tile.owner_scene().destroy_now(tile);
    if (content) lay_out_tiles(*content);
}

}  // namespace game::market_layout
