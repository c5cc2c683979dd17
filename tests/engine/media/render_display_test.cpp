/*
 * Draws a red square or a plain background through a window, a window on the software path and an
 * off-screen display, and reads pixels back to see what arrived. The display joins the scene as a
 * system, so a step of the scene draws it unless automatic drawing is off. Each test takes the
 * display out of the scene again before either is destroyed. The window tests skip themselves
 * where no window can be opened.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/log/log.hpp"
#include "engine/media/env_guard.hpp"
#include "engine/render/sprite.hpp"
#include "render_fixture.hpp"

namespace {

using engine::vec2;
using media_test::looks;

// The process id in the name keeps test processes that run at the same time from overwriting each
// other's pictures.
std::string temp_png(const char* stem) {
    return (std::filesystem::temp_directory_path() /
            (std::string(stem) + "-" + std::to_string(::getpid()) + ".png"))
        .string();
}

// Stays at the scene's origin, so it covers the middle of the picture and leaves the corners to
// the background.
engine::sprite& red_square(engine::scene& s) {
    auto& sp = s.create("square").add_component<engine::sprite>();
    sp.size = {2, 2};
    sp.color = media_test::red;
    return sp;
}

TEST(display_window, draws_shows_and_keeps_the_picture_for_screenshots) {
    auto d = engine::display::open_window(320, 180, "arrowkeep test");
    if (!d) GTEST_SKIP() << "no video device";
    engine::scene s;
    s.add_system(*d);
    auto& cam = s.create("camera").add_component<engine::camera>();
    cam.background = media_test::blue;
    red_square(s);
    s.step(1.0 / 60);  // draws and presents
    EXPECT_TRUE(d->windowed());
    EXPECT_EQ(engine::screen::width(), d->width());
    // The centre is worked out from the display's real size, not from the 320 x 180 asked for.
    EXPECT_TRUE(looks(d->pixel(d->width() / 2, d->height() / 2), media_test::red));
    EXPECT_TRUE(looks(d->pixel(2, 2), media_test::blue));
    std::string file = temp_png("arrowkeep-window");
    EXPECT_TRUE(d->write_png(file));
    EXPECT_GT(std::filesystem::file_size(file), 100u);
    std::filesystem::remove(file);
    s.remove_system(*d);
}

// Asked for, the software path draws a window on any machine: into a picture of its own that
// the window's surface is given, and that screenshots read.
TEST(display_window, on_the_software_path_draws_into_its_own_picture_and_says_so) {
    // Has to come before open_window, which chooses the renderer and logs its reason.
    media_test::env_guard driver("SDL_RENDER_DRIVER", "software");
    engine::log::capture cap;
    auto d = engine::display::open_window(160, 90, "arrowkeep test");
    if (!d) GTEST_SKIP() << "no video device";
    EXPECT_TRUE(cap.contains("SDL_RENDER_DRIVER asks for the software renderer"));
    engine::scene s;
    s.add_system(*d);
    auto& cam = s.create("camera").add_component<engine::camera>();
    cam.background = media_test::blue;
    red_square(s);
    s.step(1.0 / 60);
    // A second frame shows that the picture is still right after it has been handed to the window
    // once.
    s.step(1.0 / 60);
    EXPECT_TRUE(d->windowed());
    EXPECT_EQ(d->width(), 160);
    EXPECT_TRUE(looks(d->pixel(80, 45), media_test::red));
    EXPECT_TRUE(looks(d->pixel(2, 2), media_test::blue));
    s.remove_system(*d);
}

TEST(display_offscreen, renders_on_demand_and_in_one_call) {
    auto d = engine::display::open_offscreen(64, 64);
    ASSERT_NE(d, nullptr);
    engine::scene s;
    s.add_system(*d);
    auto& cam = s.create("camera").add_component<engine::camera>();
    cam.background = media_test::green;
    // From here a step leaves the picture alone, and render() is what draws it.
    d->set_auto_draw(false);
    s.step(1.0 / 60);  // nothing drawn yet: the picture is still blank
    EXPECT_FALSE(looks(d->pixel(32, 32), media_test::green));
    d->render(s);
    EXPECT_TRUE(looks(d->pixel(32, 32), media_test::green));
    s.remove_system(*d);

    red_square(s);
    std::string file = temp_png("arrowkeep-shot");
    // The scene has no display of its own at this point; the call needs just the scene, a file and
    // a size.
    EXPECT_TRUE(engine::render_screenshot(s, file, 200, 100));
    EXPECT_GT(std::filesystem::file_size(file), 100u);
    std::filesystem::remove(file);
    // A side of zero gives a null display.
    EXPECT_FALSE(engine::display::open_offscreen(0, 10));
}

}  // namespace
