#pragma once
// The orthographic camera. Its object's world position is the centre of the view (the game's
// camera shaker moves the object's local position); half_height is half the view's height in
// world units, and the width follows from the screen's aspect. The camera's rotation is not
// applied.
//
// Coordinate spaces: world (units, y up); viewport (0..1 across the view, y up); screen
// (pixels from the bottom-left corner, y up); canvas (UI reference units from the bottom-left
// corner, y up; see engine/ui/canvas.hpp). The middle of the view is the middle of each.

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/render/screen.hpp"

namespace engine {

class scene;

class camera : public component {
public:
    float half_height = 5;
    engine::color background{0.53f, 0.74f, 0.9f, 1};

    // The newest enabled camera of the current scene (or of `s`), nullptr if none.
    static camera* main();
    static camera* of(const scene& s);

    vec2 centre() const;
    vec2 half_extent() const;  // half the view's width and height in world units
    float pixels_per_unit() const;

    vec2 world_to_viewport(vec2 world) const;
    vec2 viewport_to_world(vec2 viewport) const;
    vec2 world_to_screen(vec2 world) const;
    vec2 screen_to_world(vec2 screen) const;
    // Canvas conversions for a canvas of the given size in its own units (by default the one
    // the standard reference resolution gives on this screen).
    vec2 world_to_canvas(vec2 world, vec2 canvas_size = screen::canvas_size()) const;
    vec2 canvas_to_world(vec2 canvas, vec2 canvas_size = screen::canvas_size()) const;

    // World to SDL pixels (top-left origin, y down): what drawing uses.
    affine world_to_pixels() const;

    void on_enable() override;
    void on_disable() override;
};

inline vec2 viewport_to_screen(vec2 v) { return {v.x * screen::size().x, v.y * screen::size().y}; }
inline vec2 screen_to_viewport(vec2 s) { return {s.x / screen::size().x, s.y / screen::size().y}; }

}  // namespace engine
