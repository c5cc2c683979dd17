#pragma once
// Shared by the render, UI and input tests: a headless scene with a camera and an off-screen
// display, and pixel checks in world and screen coordinates.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/core/scene.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_system.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/display.hpp"
#include "engine/render/screen.hpp"
#include "engine/render/sorting_layers.hpp"
#include "engine/time/random.hpp"

namespace media_test {

// Nothing here may need a screen or a sound card.
inline const bool headless_environment = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return true;
}();

inline bool near(const engine::color& a, const engine::color& b, float tolerance = 0.03f) {
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
           std::fabs(a.b - b.b) <= tolerance;
}

inline ::testing::AssertionResult looks(const engine::color& got, const engine::color& want) {
    if (near(got, want)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << got.r << ", " << got.g << ", " << got.b << ") is not (" << want.r << ", "
           << want.g << ", " << want.b << ")";
}

inline const engine::color background{0, 0, 0, 1};
inline const engine::color red{1, 0, 0, 1};
inline const engine::color green{0, 1, 0, 1};
inline const engine::color blue{0, 0, 1, 1};

// A 320 x 180 picture of a camera at the origin that sees 10 units up and down (16 x 9 units
// in all, 18 pixels per unit), drawn every step, with scripted input.
class world {
public:
    explicit world(int width = 320, int height = 180) {
        engine::sorting_layers::reset();
        engine::random::seed(7);
        display = engine::display::open_offscreen(width, height);
        EXPECT_NE(display, nullptr);
        s.add_system(input);
        if (display) s.add_system(*display);
        camera_object = &s.create("camera");
        cam = &camera_object->add_component<engine::camera>();
        cam->half_height = 5;
        cam->background = background;
    }
    ~world() { engine::input::script::clear(); }
    world(const world&) = delete;
    world& operator=(const world&) = delete;

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) s.step(1.0 / 60);
    }
    engine::color at_world(engine::vec2 p) {
        engine::vec2 px = cam->world_to_screen(p);
        return display->pixel(static_cast<int>(px.x), static_cast<int>(px.y));
    }
    engine::color at_screen(engine::vec2 px) {
        return display->pixel(static_cast<int>(px.x), static_cast<int>(px.y));
    }

    // The systems outlive the scene, which tells them about every object it destroys.
    engine::input_system input{engine::input_source::scripted};
    std::unique_ptr<engine::display> display;
    engine::scene s;
    engine::object* camera_object = nullptr;
    engine::camera* cam = nullptr;
};

}  // namespace media_test
