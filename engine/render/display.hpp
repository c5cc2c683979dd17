#pragma once
// The display: draws a scene through one SDL2 renderer, into a window or into an off-screen
// surface, and writes what it drew as a PNG. It is a scene_system; its draw hook runs last in
// every frame and renders the scene's camera view of the world, then its UI canvases.
//
// How the program uses it (with the input system from engine/input/input_system.hpp):
//
//     engine::scene s;
//     auto disp = headless ? engine::display::open_offscreen(1280, 720)
//                          : engine::display::open_window(1280, 720, "Arrowkeep");
//     engine::input_system input(headless ? engine::input_source::scripted
//                                         : engine::input_source::sdl);
//     s.add_system(input);   // first: the frame's touches are ready before any update
//     s.add_system(*disp);
//     engine::assets::load_scene("scenes/demo", s);
//     while (!input.quit_requested()) {
//         s.step(1.0 / 60);  // ... and in a window, wait for the next frame
//         if (screenshot_due) disp->write_png(file);  // the frame just drawn
//     }
//
// A headless run that wants no drawing until its screenshot turns set_auto_draw(false) and
// calls render(s) itself at the screenshot's frame. render_screenshot() does a whole
// off-screen picture in one call. Off-screen drawing needs no video device at all.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/painter.hpp"

namespace engine {

struct frame_stats {
    int draw_calls = 0;
    int batches = 0;
    int vertices = 0;
    int triangles = 0;
    int drawables = 0;
    double build_seconds = 0;   // collecting, sorting and building the geometry
    double submit_seconds = 0;  // handing it to SDL and rasterising
};

class display : public scene_system {
public:
    // nullptr (with the reason logged) if there is no video device or SDL fails.
    static std::unique_ptr<display> open_window(int width, int height, const char* title);
    // Works with no display at all.
    static std::unique_ptr<display> open_offscreen(int width, int height);
    ~display() override;
    display(const display&) = delete;
    display& operator=(const display&) = delete;

    int width() const;
    int height() const;
    bool windowed() const;

    // The frame hook: render(s), then show it in the window.
    void draw(scene& s) override;
    void set_auto_draw(bool on) { auto_draw_ = on; }
    bool auto_draw() const { return auto_draw_; }
    // Draws the scene's current camera view and its UI into the picture, without showing it.
    void render(scene& s);

    // The last picture drawn, as a PNG file. False (logged) if it cannot be written.
    bool write_png(const std::string& file);
    // A pixel of the last picture, in screen coordinates (bottom-left origin, y up).
    color pixel(int x, int y);

    const frame_stats& stats() const;
    // The last frame's batches, in draw order (one draw call each).
    const std::vector<batch>& batches() const;

private:
    struct impl;
    explicit display(std::unique_ptr<impl> p);
    std::unique_ptr<impl> impl_;
    bool auto_draw_ = true;
};

// Renders the scene off-screen at the given size and writes the PNG.
bool render_screenshot(scene& s, const std::string& file, int width = 1280, int height = 720);

}  // namespace engine
