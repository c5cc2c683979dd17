// What drawing, the UI and input keep for a run belongs to the engine context: a second
// context starts with none of the first one's, and the first finds its own as it left them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/context.hpp"
#include "engine/input/input.hpp"
#include "engine/input/touch_router.hpp"
#include "engine/render/drawable.hpp"
#include "engine/render/sprite.hpp"
#include "engine/ui/ui_canvas.hpp"
#include "render_fixture.hpp"

namespace {

using engine::vec2;
namespace input = engine::input;

// What one context shows of the media state of a scene.
struct seen {
    bool router = false;  // first: asking the UI for its canvases sets the UI up
    vec2 screen;
    std::vector<std::string> layers;
    bool camera = false;
    std::size_t drawables = 0, canvases = 0, touches = 0;
};

seen look(const engine::scene& s) {
    return {input::router() != nullptr,
            engine::screen::size(),
            engine::sorting_layers::names(),
            engine::camera::of(s) != nullptr,
            engine::drawable::sorted(s).size(),
            engine::ui_canvas::sorted(s).size(),
            input::touches().size()};
}

TEST(media_context, a_second_context_starts_clean_and_the_first_keeps_its_own) {
    engine::context first;
    engine::context::use in_first(first);
    media_test::world w(640, 360);  // a camera and a display that keeps the screen 640 x 360
    w.s.create("canvas").add_component<engine::ui_canvas>();
    engine::sorting_layers::set_names({"back", "default", "ui"});
    w.s.create("block").add_component<engine::sprite>();
    engine::input::script::touch_down({10, 10});
    w.step();

    const seen mine = look(w.s);
    EXPECT_EQ(mine.screen.x, 640);
    EXPECT_EQ(mine.layers.size(), 3u);
    EXPECT_TRUE(mine.camera);
    EXPECT_EQ(mine.drawables, 1u);
    EXPECT_EQ(mine.canvases, 1u);
    EXPECT_EQ(mine.touches, 1u);
    EXPECT_TRUE(mine.router) << "the first canvas installs the UI's router";

    {
        engine::context second;
        engine::context::use in_second(second);
        const seen fresh = look(w.s);
        EXPECT_EQ(fresh.screen.x, 1280);
        EXPECT_EQ(fresh.screen.y, 720);
        EXPECT_EQ(fresh.layers,
                  (std::vector<std::string>{"back", "default", "units", "front", "effects", "ui"}));
        EXPECT_FALSE(fresh.camera);
        EXPECT_EQ(fresh.drawables, 0u);
        EXPECT_EQ(fresh.canvases, 0u);
        EXPECT_EQ(fresh.touches, 0u);
        EXPECT_FALSE(fresh.router);
    }

    const seen again = look(w.s);
    EXPECT_EQ(again.screen.x, mine.screen.x);
    EXPECT_EQ(again.layers, mine.layers);
    EXPECT_TRUE(again.camera);
    EXPECT_EQ(again.drawables, mine.drawables);
    EXPECT_EQ(again.canvases, mine.canvases);
    EXPECT_EQ(again.touches, mine.touches);
    EXPECT_TRUE(again.router);
    engine::input::script::touch_up(0);
    w.step();
}

}  // namespace
