// The demo scene shows every drawing and UI feature at once; this renders it off-screen the
// way `arrowkeep --headless --scene demo --screenshot demo.png@1` does, and leaves the picture
// in the temporary folder to look at.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/anim/register_anim.hpp"
#include "engine/assets/assets.hpp"
#include "engine/log/log.hpp"
#include "engine/render/lightning_bolt.hpp"
#include "engine/render/line.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/register.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/world_text.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_joystick.hpp"
#include "engine/ui/ui_register.hpp"
#include "engine/ui/ui_scroll_view.hpp"
#include "render_fixture.hpp"

namespace {

TEST(demo_scene, loads_cleanly_and_draws_every_element) {
    engine::register_render_components();
    engine::register_ui_components();
    engine::register_anim_components();
    engine::log::capture cap;
    engine::sorting_layers::reset();
    engine::random::seed(1);
    auto disp = engine::display::open_offscreen(1280, 720);
    ASSERT_NE(disp, nullptr);
    engine::input_system input;
    engine::scene s;
    s.add_system(input);
    s.add_system(*disp);
    ASSERT_TRUE(engine::assets::load_scene("scenes/demo", s));
    for (int i = 0; i < 60; ++i) s.step(1.0 / 60);
    auto file = std::filesystem::temp_directory_path() /
                ("arrowkeep-demo-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(disp->write_png(file.string()));
    EXPECT_GT(std::filesystem::file_size(file), 1000u);
    std::filesystem::remove(file);
    EXPECT_EQ(cap.count(engine::log_level::error), 0);
    EXPECT_EQ(cap.count(engine::log_level::warning), 0);

    // Something of every kind, and the UI controls.
    EXPECT_GE(s.find_all<engine::sprite>().size(), 20u);
    EXPECT_GE(s.find_all<engine::line>().size(), 3u);
    EXPECT_EQ(s.find_all<engine::lightning_bolt>().size(), 1u);
    EXPECT_EQ(s.find_all<engine::world_text>().size(), 2u);
    EXPECT_GE(s.find_all<engine::ui_button>().size(), 7u);
    EXPECT_EQ(s.find_all<engine::ui_scroll_view>().size(), 1u);
    EXPECT_EQ(s.find_all<engine::ui_joystick>().size(), 1u);
    for (auto* ps : s.find_all<engine::particle_system>()) EXPECT_GT(ps->particle_count(), 10);

    // The world's shapes go in one batch per sorting layer; its texts, from the one text
    // atlas, split a layer further only where they lie over shapes.
    int world_batches = 0;
    for (const auto& b : disp->batches()) world_batches += b.layer < engine::painter::ui_layer;
    EXPECT_LE(world_batches, static_cast<int>(engine::sorting_layers::names().size()) + 2 * 2);
    EXPECT_GT(disp->stats().drawables, 40);
    auto* cam = engine::camera::main();
    ASSERT_NE(cam, nullptr);
    auto at = [&](engine::vec2 world) {
        engine::vec2 p = cam->world_to_screen(world);
        return disp->pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    EXPECT_TRUE(media_test::looks(at({-7.5f, -1.5f}), {0.6f, 0.6f, 0.64f, 1}));  // the tower
    EXPECT_TRUE(media_test::looks(at({6.2f, 3}), {1, 0.9f, 0.45f, 1}));          // the sun
}

}  // namespace
