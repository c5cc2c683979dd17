/*
 * Keeps a list of enabled cameras in the engine context and converts points between world,
 * viewport, screen, canvas and pixels. Enabling and disabling edit the list, which of() searches;
 * the conversions build on centre() and half_extent(), reading the screen size anew at each call.
 */
#include "engine/render/camera.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/context.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scene.hpp"

namespace engine {
namespace {
// The enabled cameras of the engine context, oldest first.
struct cameras {
    // Plain pointers, not owned: a camera must be disabled before it is destroyed.
    std::vector<camera*> live;
};
std::vector<camera*>& live_cameras() { return context::current().part<cameras>().live; }
}  // namespace

void camera::on_enable() { live_cameras().push_back(this); }

void camera::on_disable() {
    auto& l = live_cameras();
    // Keeps the order of the rest, which of() depends on; does nothing if absent.
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

camera* camera::of(const scene& s) {
    auto& l = live_cameras();
    for (auto it = l.rbegin(); it != l.rend(); ++it)
        if (&(*it)->owner_scene() == &s) return *it;
    return nullptr;
}

camera* camera::main() {
    scene* s = scene::current();
    return s ? of(*s) : nullptr;
}

vec2 camera::centre() const { return owner().position().xy(); }

vec2 camera::half_extent() const {
    vec2 px = screen::size();
    return {half_height * px.x / px.y, half_height};
}

float camera::pixels_per_unit() const {
    // A view of no height gives 1 instead of a division by zero.
    return half_height > 0 ? screen::size().y / (2 * half_height) : 1;
}

vec2 camera::world_to_viewport(vec2 world) const {
    vec2 h = half_extent(), d = world - centre();
    return {0.5f + d.x / (2 * h.x), 0.5f + d.y / (2 * h.y)};
}

vec2 camera::viewport_to_world(vec2 v) const {
    vec2 h = half_extent();
    return centre() + vec2{(v.x - 0.5f) * 2 * h.x, (v.y - 0.5f) * 2 * h.y};
}

vec2 camera::world_to_screen(vec2 world) const {
    return viewport_to_screen(world_to_viewport(world));
}

vec2 camera::screen_to_world(vec2 s) const { return viewport_to_world(screen_to_viewport(s)); }

vec2 camera::world_to_canvas(vec2 world, vec2 canvas_size) const {
    vec2 v = world_to_viewport(world);
    return {v.x * canvas_size.x, v.y * canvas_size.y};
}

vec2 camera::canvas_to_world(vec2 canvas, vec2 canvas_size) const {
    return viewport_to_world({canvas.x / canvas_size.x, canvas.y / canvas_size.y});
}

affine camera::world_to_pixels() const {
    float ppu = pixels_per_unit();
    vec2 c = centre(), px = screen::size();
    // Y is negated because pixels run downwards. With 1600x800 pixels, half_height 5 and centre
    // (3, 2), ppu is 80 and both offsets are 560, so the centre lands on (800, 400).
    return {ppu, 0, 0, -ppu, px.x / 2 - c.x * ppu, px.y / 2 + c.y * ppu};
}

}  // namespace engine
