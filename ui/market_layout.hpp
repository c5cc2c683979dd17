#pragma once
// The tiles of a scroll list: the copies under the content, laid out in columns of
// `rows` from the left, and the content widened to hold them.

namespace engine {
class component;
class object;
}  // namespace engine

namespace game::market_layout {

void lay_out_tiles(engine::object& content, int rows = 2, float gap = 16);

// The tile template of a list screen: child 0 of "Viewport"/"Content" under it; nullptr
// (logged against `owner`) when there is none.
engine::object* tile_template(engine::object& screen, const engine::component& owner);
// Once the copies are made: drops the template and lays the copies out.
void finish_tiles(engine::object& tile);

}  // namespace game::market_layout
