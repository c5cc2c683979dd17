/*
 * Checks UI placement in two ways. The layout and canvas tests set the screen size by hand and
 * compare computed rectangles and scales, without stepping a scene. The drawing tests build a
 * ui_world, change component fields, step once so that a new picture is drawn, and read its pixels
 * back. The screen size lives outside any scene, so tests that change it put 1280 x 720 back at
 * the end.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/sdl_textures.hpp"
#include "engine/render/sprite.hpp"
#include "engine/ui/ui_joystick.hpp"
#include "engine/ui/ui_text.hpp"
#include "render_fixture.hpp"
#include "ui_fixture.hpp"

namespace {

using engine::rect;
using engine::ui_rect;
using engine::vec2;
using media_test::looks;

void expect_rect(const rect& got, const rect& want) {
    EXPECT_NEAR(got.min.x, want.min.x, 1e-3f);
    EXPECT_NEAR(got.min.y, want.min.y, 1e-3f);
    EXPECT_NEAR(got.size.x, want.size.x, 1e-3f);
    EXPECT_NEAR(got.size.y, want.size.y, 1e-3f);
}

TEST(ui_layout, anchors_pivot_position_and_size) {
    engine::screen::set_size(1280, 720);
    engine::scene s;
    auto& canvas = s.create("canvas");
    canvas.add_component<engine::ui_canvas>();
    struct layout_case {
        const char* name;
        vec2 anchor_min, anchor_max, pivot, position, size;
        rect expected;
    };
    // In "centred" the anchor is at 640, the position makes it 650, and half the width taken off
    // gives 600; upwards it is 360 + 20 - 25 = 355. Where the anchors lie apart, size is added to
    // the span between them: the bar is 1280 - 40 = 1240 wide, and {0, 0} fills the canvas.
    const layout_case table[] = {
        {"centred",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {10, 20},
         {100, 50},
         {{600, 355}, {100, 50}}},
        {"bottom_left", {0, 0}, {0, 0}, {0, 0}, {20, 30}, {200, 100}, {{20, 30}, {200, 100}}},
        {"bar_along_the_bottom",
         {0, 0},
         {1, 0},
         {.5f, 0},
         {0, 10},
         {-40, 80},
         {{20, 10}, {1240, 80}}},
        {"top_right_corner",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -10},
         {100, 100},
         {{1170, 610}, {100, 100}}},
        {"whole_canvas", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {{0, 0}, {1280, 720}}},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.name);
        auto& o = s.create(c.name, &canvas);
        auto& r = o.add_component<ui_rect>();
        r.anchor_min = c.anchor_min;
        r.anchor_max = c.anchor_max;
        r.pivot = c.pivot;
        r.anchored_position = c.position;
        r.size = c.size;
        expect_rect(r.canvas_rect(), c.expected);
    }
}

TEST(ui_layout, children_follow_their_parent_and_its_scale) {
    engine::screen::set_size(1280, 720);
    engine::scene s;
    auto& canvas = s.create("canvas");
    canvas.add_component<engine::ui_canvas>();
    auto& panel = s.create("panel", &canvas);
    auto& pr = panel.add_component<ui_rect>();
    pr.size = {400, 200};
    // The scale works about the pivot, here the middle of the canvas: 400 x 200 becomes 800 x 400
    // around (640, 360), which puts the lower corner at (240, 160). The child's offset and size
    // double too: 240 + 2 * 10 = 260, and 50 becomes 100.
    panel.set_local_scale(vec2{2, 2});
    auto& child = s.create("child", &panel);
    auto& cr = child.add_component<ui_rect>();
    cr.anchor_min = cr.anchor_max = cr.pivot = {0, 0};
    cr.anchored_position = {10, 10};
    cr.size = {50, 50};
    expect_rect(pr.canvas_rect(), {{240, 160}, {800, 400}});
    expect_rect(cr.canvas_rect(), {{260, 180}, {100, 100}});
    engine::screen::set_size(1920, 1080);
    // The screen is now 1080 / 720 = 1.5 times the canvas, so 260 becomes 390 and 100 becomes 150.
    expect_rect(cr.screen_rect(), {{390, 270}, {150, 150}});
    engine::screen::set_size(1280, 720);
}

TEST(ui_canvas, scales_with_the_screen_by_height_or_a_blend) {
    struct scale_case {
        int width, height;
        float match;
        float scale;
        vec2 size;
    };
    // A match of 1 scales by height and 0 by width: 2400 / 1280 = 1.875. Between them the blend is
    // geometric, not linear: 2560 x 720 has ratios 2 and 1, and halfway is the square root of 2,
    // not 1.5. The canvas size is the screen divided by the scale.
    const scale_case table[] = {
        {1280, 720, 1, 1, {1280, 720}},       {1920, 1080, 1, 1.5f, {1280, 720}},
        {2400, 1080, 1, 1.5f, {1600, 720}},  // a wide phone: more room at the sides
        {2400, 1080, 0, 1.875f, {1280, 576}}, {2560, 720, 0.5f, 1.41421f, {1810.19f, 509.12f}},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height << " match " << c.match);
        engine::screen::set_size(c.width, c.height);
        EXPECT_NEAR(engine::screen::canvas_scale({1280, 720}, c.match), c.scale, 1e-4f);
        vec2 size = engine::screen::canvas_size({1280, 720}, c.match);
        EXPECT_NEAR(size.x, c.size.x, 0.05f);
        EXPECT_NEAR(size.y, c.size.y, 0.05f);
    }
    engine::screen::set_size(1280, 720);
}

TEST(ui_draw, images_fill_text_and_the_ui_covers_the_world) {
    media_test::ui_world w;
    auto& world_sprite = w.s.create("behind").add_component<engine::sprite>();
    world_sprite.size = {20, 20};
    world_sprite.color = media_test::blue;
    // The camera sees 10 units up and down and less than 18 across, so the sprite fills the
    // picture; even in this layer it must stay behind the canvas.
    world_sprite.sorting_layer = "ui";

    auto& bar = w.box({640, 360}, {400, 40});
    auto& img = bar.add_component<engine::ui_image>();
    img.color = media_test::red;
    // The bar spans x from 440 to 840 and fills from the left unless told otherwise, so a quarter
    // ends at 540: 450 is red and 600 still shows the sprite.
    img.fill_amount = 0.25f;
    auto& right = w.box({640, 200}, {400, 40});
    auto& fill_right = right.add_component<engine::ui_image>();
    fill_right.color = media_test::green;
    fill_right.fill_amount = 0.5f;
    // Half of the same span, from the right, is 640 to 840, so 700 is green and 600 is not.
    fill_right.fill_from = engine::fill_origin::right;
    w.step();
    EXPECT_TRUE(looks(w.at_screen({450, 360}), media_test::red));
    EXPECT_TRUE(looks(w.at_screen({600, 360}), media_test::blue));
    EXPECT_TRUE(looks(w.at_screen({700, 200}), media_test::green));
    EXPECT_TRUE(looks(w.at_screen({600, 200}), media_test::blue));

    img.fill_amount = 1;
    w.step();
    EXPECT_TRUE(looks(w.at_screen({800, 360}), media_test::red));
}

TEST(ui_draw, text_lands_inside_its_rect_by_alignment) {
    if (engine::find_font_file(false).empty()) GTEST_SKIP() << "no font on this machine";
    media_test::ui_world w;
    auto& label = w.box({640, 360}, {600, 100});
    auto& t = label.add_component<engine::ui_text>();
    t.text = "WWW";
    t.font_size = 60;
    t.color = media_test::green;
    t.align = engine::text_align::left;
    // Counts the columns with at least one greenish pixel, looking at every second column and row
    // of the label's height. A stretch of 200 pixels gives at most 100. The wide tolerance lets
    // softened glyph edges count.
    auto lit_columns = [&](int from, int to) {
        int lit = 0;
        for (int x = from; x < to; x += 2)
            for (int y = 310; y < 410; y += 2)
                if (media_test::near(w.at_screen({static_cast<float>(x), static_cast<float>(y)}),
                                     media_test::green, 0.3f)) {
                    ++lit;
                    break;
                }
        return lit;
    };
    w.step();
    EXPECT_GT(lit_columns(340, 540), 20);
    EXPECT_EQ(lit_columns(740, 940), 0);
    t.align = engine::text_align::right;
    w.step();
    EXPECT_EQ(lit_columns(340, 540), 0);
    EXPECT_GT(lit_columns(740, 940), 20);
}

TEST(ui_draw, capitals_draw_the_text_in_capitals_and_keep_the_words) {
    if (engine::find_font_file(false).empty()) GTEST_SKIP() << "no font on this machine";
    media_test::ui_world w;
    auto& label = w.box({640, 360}, {600, 100});
    auto& t = label.add_component<engine::ui_text>();
    t.font_size = 60;
    t.color = media_test::green;
    // Draws one frame and returns a flag for every second pixel across and down the label, so two
    // equal results mean the same shapes in the same place.
    auto lit = [&](const char* text, bool capitals) {
        t.text = text;
        t.capitals = capitals;
        w.step();
        std::vector<bool> seen;
        for (int x = 340; x < 940; x += 2)
            for (int y = 310; y < 410; y += 2)
                seen.push_back(
                    media_test::near(w.at_screen({static_cast<float>(x), static_cast<float>(y)}),
                                     media_test::green, 0.3f));
        return seen;
    };
    const auto written = lit("LATER", false);
    EXPECT_EQ(lit("later", true), written);
    // Has to come before the next call of lit, which writes the text again.
    EXPECT_EQ(t.text, "later") << "the words stay as written";
    // Keeps the comparison above honest: if nothing were drawn, or case made no difference, the
    // two pictures would be equal and this would fail.
    EXPECT_NE(lit("later", false), written);
    EXPECT_EQ(lit("great", true), lit("GREAT", false)) << "a new text is drawn anew";
}

}  // namespace
