#pragma once
// A mark at one end of a list's scroll view, shown while more of the list lies that way. On a
// 16:9 screen the market and the enemy screen end their fifth column at the window's edge, so
// without it nothing tells a player that the list goes on. The mark is the object's first
// child, an arrow that looks like a button and is one: a tap on it pages the list that way
// (most of a window's width, so a card cut at the edge comes whole into sight). Only the
// mark takes touches, so the cards beside it stay tappable.

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace engine {
class ui_scroll_view;
}

namespace game {

class scroll_hint : public engine::behaviour {
public:
    engine::handle<engine::ui_scroll_view> scroll;
    float side = 1;  // 1: the right end, -1: the left end

    void on_create() override;
    void on_late_update() override;

    // More of the view's content lies beyond its window on `side`.
    static bool more_that_way(const engine::ui_scroll_view& view, float side);
    // Moves the view a page that way (as far as it goes).
    static void page(engine::ui_scroll_view& view, float side);
};

}  // namespace game
