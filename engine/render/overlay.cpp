/*
 * Keeps draw functions in a per-context list that add fills and draw_all walks.
 */
#include "engine/render/overlay.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/context.hpp"

namespace engine::overlays {
namespace {
struct list {
    std::vector<overlay> draws;
};
}  // namespace

void add(overlay draw) {
    auto& l = context::current().part<list>().draws;
    // Null is dropped here, which lets draw_all call the entries unchecked.
    if (draw && std::find(l.begin(), l.end(), draw) == l.end()) l.push_back(draw);
}

void draw_all(const scene& s, painter& p) {
    for (overlay draw : context::current().part<list>().draws) draw(s, p);
}

}  // namespace engine::overlays
