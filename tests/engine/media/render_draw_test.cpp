/*
 * Checks what is drawn and in how many batches. Tests with a media_test::world create sprites or
 * lines, step the scene and compare pixels at world positions with the expected colours. Tests
 * that use a bare painter feed it shapes and look at the batches, vertices and indices it
 * recorded, with no display involved. Batching may move a shape into an earlier batch only where
 * no overlap makes the change visible, and the tests in the middle pin that rule from both sides.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "engine/log/log.hpp"
#include "engine/render/line.hpp"
#include "engine/render/painter.hpp"
#include "engine/render/sorting_layers.hpp"
#include "engine/render/sprite.hpp"
#include "render_fixture.hpp"

namespace {

using engine::sprite;
using engine::sprite_shape;
using engine::vec2;
using media_test::looks;

// Adds a square centred on the given position. Creation order matters to the callers, because it
// settles which of two sprites is on top when layer and order are equal.
sprite& square(media_test::world& w, vec2 at, engine::color c, std::string layer, int order,
               float side = 2) {
    auto& o = w.s.create("square");
    o.set_position(at);
    auto& sp = o.add_component<sprite>();
    sp.size = {side, side};
    sp.color = c;
    sp.sorting_layer = std::move(layer);
    sp.order = order;
    return sp;
}

struct order_case {
    const char* name;
    const char* first_layer;
    int first_order;
    const char* second_layer;
    int second_order;
    bool first_on_top;
};

// GoogleTest finds this by its name and shows the case's name in messages instead of the bytes of
// the struct.
void PrintTo(const order_case& c, std::ostream* os) { *os << c.name; }

class draw_order : public ::testing::TestWithParam<order_case> {};

TEST_P(draw_order, decides_which_overlapping_sprite_shows) {
    const auto& c = GetParam();
    media_test::world w;
    square(w, {0, 0}, media_test::red, c.first_layer, c.first_order);
    // Red spans x from -1 to 1 and blue from -0.5 to 1.5. The probe at 0.25 lies where they
    // overlap; those at -0.75 and 1.25 lie on red alone and blue alone, proving that both were
    // drawn.
    square(w, {0.5f, 0}, media_test::blue, c.second_layer, c.second_order);
    w.step();
    EXPECT_TRUE(looks(w.at_world({0.25f, 0}), c.first_on_top ? media_test::red : media_test::blue));
    EXPECT_TRUE(looks(w.at_world({-0.75f, 0}), media_test::red));
    EXPECT_TRUE(looks(w.at_world({1.25f, 0}), media_test::blue));
}

// The first sprite of each case is red. In "layer_beats_order" it has order -5 against 100 and
// still shows, because "default" comes after "back" and the order is compared only within a layer.
INSTANTIATE_TEST_SUITE_P(
    cases, draw_order,
    ::testing::Values(order_case{"later_layer_wins", "front", 0, "back", 0, true},
                      order_case{"layer_beats_order", "default", -5, "back", 100, true},
                      order_case{"higher_order_wins", "units", 3, "units", 2, true},
                      order_case{"lower_order_loses", "units", -1, "units", 0, false},
                      order_case{"newer_wins_a_tie", "effects", 0, "effects", 0, false}),
    [](const ::testing::TestParamInfo<order_case>& p) { return std::string(p.param.name); });

TEST(draw_batches, one_draw_call_per_sorting_layer_not_per_sprite) {
    media_test::world w;
    const char* layers[] = {"front", "back", "units"};
    // i % 3 puts 100 squares in each layer, and i % 7 mixes their orders. The rows wrap after
    // eight, so squares also lie on top of one another, and still each layer needs a single call.
    for (int i = 0; i < 300; ++i)
        square(w, {static_cast<float>(i % 15) - 7, static_cast<float>(i / 15 % 8) - 4},
               media_test::green, layers[i % 3], i % 7, 0.5f);
    w.step();
    const auto& st = w.display->stats();
    EXPECT_EQ(st.drawables, 300);
    EXPECT_EQ(st.draw_calls, 3);
    ASSERT_EQ(w.display->batches().size(), 3u);
    using engine::sorting_layers::index_of;
    // Batches follow the layer table, not creation: the first square made is in "front", which is
    // drawn last.
    EXPECT_EQ(w.display->batches()[0].layer, index_of("back"));
    EXPECT_EQ(w.display->batches()[1].layer, index_of("units"));
    EXPECT_EQ(w.display->batches()[2].layer, index_of("front"));
    // Two triangles of three indices for each of the layer's 100 squares.
    EXPECT_EQ(w.display->batches()[0].index_count, 100 * 6);
}

// Shapes of two kinds taking turns, as labels on buttons do: one batch per kind when they lie
// apart, the given order where they overlap.
TEST(draw_batches, shapes_join_an_earlier_batch_only_past_what_they_do_not_overlap) {
    engine::painter p;
    // Only the address matters: the painter uses it to tell textures apart, and nothing is drawn
    // from it here.
    int fake_texture = 0;
    engine::texture_ref label{&fake_texture, 4, 4};
    auto button = [&](float x) {
        p.rect({x, 0}, {x + 10, 10}, media_test::red);
        p.image(label, {x + 2, 2}, {x + 8, 8}, engine::color::white());
    };
    // Buttons are 10 wide and start 20 apart, so no rectangle meets the label of an earlier button
    // and each can join the first batch.
    for (int i = 0; i < 5; ++i) button(static_cast<float>(i) * 20);
    ASSERT_EQ(p.batches().size(), 2u);
    EXPECT_EQ(p.batches()[0].texture, nullptr);
    EXPECT_EQ(p.batches()[0].index_count, 5 * 6);
    EXPECT_EQ(p.batches()[1].texture, &fake_texture);
    EXPECT_EQ(p.batches()[1].index_count, 5 * 6);
    // The batches' triangles are laid out one batch after the other.
    EXPECT_EQ(p.batches()[1].first_index, p.batches()[0].index_count);
    // A button adds eight vertices, four for its rectangle and then four for its label. Button 1
    // has 8 to 11 and 12 to 15, so a remainder below 4 marks a rectangle's vertex.
    for (int k = 0; k < 5 * 6; ++k)
        EXPECT_LT(p.indices()[static_cast<std::size_t>(k)] % 8, 4) << "rectangles come first";

    // A rectangle over the last label must draw after it.
    p.rect({82, 2}, {90, 8}, media_test::blue);
    // The fifth label covers x 82 to 88 and y 2 to 8, all under the new rectangle. Joining batch
    // 0, which has the same null texture, would put the rectangle beneath that label.
    ASSERT_EQ(p.batches().size(), 3u);
    EXPECT_EQ(p.batches()[2].texture, nullptr);
    // Another layer never joins a batch of the one before.
    p.set_layer(1);
    // It lies far from everything and has no texture, like the batch before it, so the layer is
    // the one thing that keeps them apart.
    p.rect({200, 200}, {210, 210}, media_test::red);
    EXPECT_EQ(p.batches().size(), 4u);
}

// A row of cards, each a panel, a long label and a picture beside the label drawn after it, as
// the market lays its cards out: a label's hundred glyphs make the text batch big, yet the next
// card's panel and picture join the first card's, as nothing of them lies under a glyph.
TEST(draw_batches, a_big_batch_holds_back_only_what_lies_on_one_of_its_shapes) {
    engine::painter p;
    int fake_font = 0;
    engine::texture_ref glyph{&fake_font, 4, 4};
    for (int card = 0; card < 4; ++card) {
        const float x = static_cast<float>(card) * 300;
        p.rect({x, 0}, {x + 280, 200}, media_test::red);
        for (int g = 0; g < 100; ++g) {
            // Glyphs are 4 wide, 25 to a line, so a line runs from x + 10 to x + 110, exactly
            // where the picture beside it begins.
            const float gx = x + 10 + static_cast<float>(g % 25) * 4;
            const int line = g / 25;
            const float gy = 10 + static_cast<float>(line) * 6;
            p.image(glyph, {gx, gy}, {gx + 4, gy + 5}, engine::color::white());
        }
        // Beside the label, touching its last glyph's edge: touching covers no pixel.
        p.rect({x + 110, 10}, {x + 270, 190}, media_test::blue);
    }
    // One batch holds the panel and picture of all four cards, the other their 400 glyphs.
    ASSERT_EQ(p.batches().size(), 2u);
    EXPECT_EQ(p.batches()[0].index_count, 4 * 2 * 6);
    EXPECT_EQ(p.batches()[1].index_count, 4 * 100 * 6);
    // One shape over a glyph of the first card still draws after the text.
    p.rect({12, 12}, {13, 13}, media_test::blue);
    // The small square lies within the first glyph, which covers 10 to 14 across and 10 to 15
    // down.
    EXPECT_EQ(p.batches().size(), 3u);
}

TEST(draw_batches, what_a_clip_hides_does_not_hold_a_shape_back) {
    engine::painter p;
    int fake_texture = 0;
    engine::texture_ref label{&fake_texture, 4, 4};
    p.rect({0, 0}, {10, 10}, media_test::red);
    p.set_clip({true, 0, 0, 50, 50});
    // Only the part up to x = 50 can show. If the full width of 400 counted, the rectangle at x =
    // 100 would seem to lie over the label and would need a third batch.
    p.image(label, {0, 0}, {400, 20}, engine::color::white());  // runs far past its clip
    p.set_clip({});
    p.rect({100, 0}, {110, 10}, media_test::red);  // under the hidden part only
    ASSERT_EQ(p.batches().size(), 2u);
    // Both rectangles, six indices each, are in the first batch.
    EXPECT_EQ(p.batches()[0].index_count, 12);
}

TEST(draw_batches, the_sorting_layer_table_can_be_replaced) {
    media_test::world w;
    square(w, {0, 0}, media_test::red, "sky", 0);
    square(w, {0, 0}, media_test::blue, "ground", 0);
    // Set before the first step, so the two names are known by the time the squares are drawn.
    engine::sorting_layers::set_names({"ground", "default", "sky"});
    w.step();
    EXPECT_TRUE(looks(w.at_world({0, 0}), media_test::red));
    // The same two sprites swap places with no change to them, so the table is consulted anew when
    // a frame is drawn.
    engine::sorting_layers::set_names({"sky", "default", "ground"});
    w.step();
    EXPECT_TRUE(looks(w.at_world({0, 0}), media_test::blue));
    // Puts the default table back for tests that run later in the same process.
    engine::sorting_layers::reset();
}

TEST(draw_batches, an_unknown_layer_draws_in_default_and_is_reported_once) {
    engine::log::capture cap;
    media_test::world w;
    square(w, {0, 0}, media_test::red, "nowhere", 0);
    // Blue is newer, so it would win a tie. Red shows only if its unknown layer is treated as
    // "default", which comes after "back".
    square(w, {0, 0}, media_test::blue, "back", 0);
    // Three frames meet the unknown name three times, but it is reported once.
    w.step(3);
    EXPECT_TRUE(looks(w.at_world({0, 0}), media_test::red));
    EXPECT_EQ(cap.count(engine::log_level::warning), 1);
    EXPECT_TRUE(cap.contains("unknown sorting layer \"nowhere\""));
}

// Probes sit just inside and just outside each outline. On the circle of radius 2, for example,
// (1.8, 1.8) is about 2.55 from the centre: within the bounding square, yet outside the shape.
TEST(draw_shapes, each_shape_covers_its_outline) {
    media_test::world w;
    struct probe {
        vec2 at;
        bool filled;
    };
    struct shape_case {
        sprite_shape shape;
        vec2 size;
        std::vector<vec2> points;
        std::vector<probe> probes;
    };
    // Each shape sits at the origin; probes are relative to it.
    const std::vector<shape_case> table = {
        {sprite_shape::rectangle, {4, 2}, {}, {{{1.9f, 0.9f}, true}, {{2.2f, 0}, false}}},
        {sprite_shape::circle, {4, 4}, {}, {{{0, 1.8f}, true}, {{1.8f, 1.8f}, false}}},
        {sprite_shape::rounded_rectangle, {4, 4}, {}, {{{1.9f, 0}, true}, {{1.97f, 1.97f}, false}}},
        {sprite_shape::capsule,
         {6, 2},
         {},
         {{{2.5f, 0}, true}, {{2.9f, 0.9f}, false}, {{0, 0.9f}, true}}},
        // An L: the notch at the top right stays empty.
        {sprite_shape::polygon,
         {1, 1},
         {{-2, -2}, {2, -2}, {2, 0}, {0, 0}, {0, 2}, {-2, 2}},
         {{{1, -1}, true}, {{-1, 1}, true}, {{1, 1}, false}}},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(::testing::Message() << "shape " << static_cast<int>(c.shape));
        auto& o = w.s.create("shape");
        auto& sp = o.add_component<sprite>();
        sp.shape = c.shape;
        sp.size = c.size;
        sp.points = c.points;
        // The rounded rectangle's top right arc is thus centred on (1, 1). Its outer probe at
        // (1.97, 1.97) is about 1.37 away and stays background.
        sp.corner_radius = 1;
        sp.color = media_test::green;
        w.step();
        for (const auto& p : c.probes)
            EXPECT_TRUE(
                looks(w.at_world(p.at), p.filled ? media_test::green : media_test::background))
                << "at " << p.at.x << ", " << p.at.y;
        // Removed at once, or this shape would still fill the places where the next one expects
        // background.
        w.s.destroy_now(o);
    }
}

TEST(draw_shapes, negative_scale_mirrors_and_the_drawn_pose_wins) {
    media_test::world w;
    auto& o = w.s.create("arm");
    auto& sp = o.add_component<sprite>();
    sp.size = {1, 1};
    sp.offset = {2, 0};
    sp.color = media_test::red;
    // The scale applies to the offset as well, so the square meant for x = 2 appears at x = -2.
    o.set_local_scale(vec2{-1, 1});
    w.step();
    EXPECT_TRUE(looks(w.at_world({-2, 0}), media_test::red));
    EXPECT_TRUE(looks(w.at_world({2, 0}), media_test::background));

    // The drawn pose replaces the object's position and rotation, while its mirroring scale still
    // applies.
    o.draw_pose().set = true;
    o.draw_pose().position = {0, 3};
    o.draw_pose().rotation = 90;  // mirrored to (-2, 0), turned to (0, -2), moved up 3
    w.step();
    EXPECT_TRUE(looks(w.at_world({0, 1}), media_test::red));
    EXPECT_TRUE(looks(w.at_world({-2, 0}), media_test::background));
}

TEST(draw_shapes, colour_alpha_blends_over_what_is_below) {
    media_test::world w;
    // Half of white plus half of what lies below; the grey of 0.5 expected here therefore relies
    // on the fixture's dark background.
    square(w, {0, 0}, {1, 1, 1, 0.5f}, "default", 0);
    w.step();
    EXPECT_TRUE(looks(w.at_world({0, 0}), {0.5f, 0.5f, 0.5f, 1}));
}

TEST(draw_lines, local_and_world_points_with_width) {
    media_test::world w;
    auto& o = w.s.create("line");
    o.set_position(vec2{0, 2});
    auto& l = o.add_component<engine::line>();
    l.set_points({{-3, 0}, {3, 0}});
    // The width is shared between both sides: 0.25 above and below y = 2, so 2.2 is inside and 2.4
    // is not.
    l.width = 0.5f;
    l.color = media_test::blue;
    w.step();
    EXPECT_TRUE(looks(w.at_world({0, 2.2f}), media_test::blue));
    EXPECT_TRUE(looks(w.at_world({0, 2.4f}), media_test::background));
    EXPECT_TRUE(looks(w.at_world({3.5f, 2}), media_test::background));

    // The points stop following the object, so the line drops from the object's y = 2 to y = 0.
    l.world_space = true;
    // Index 1 replaces the old end point, while index 2 is one past the end and is appended, which
    // gives three points.
    l.set_point(1, {0, 0});
    l.set_point(2, {0, -3});  // grows the list
    w.step();
    EXPECT_EQ(l.point_count(), 3);
    EXPECT_TRUE(looks(w.at_world({-1.5f, 0}), media_test::blue));
    EXPECT_TRUE(looks(w.at_world({0, -1.5f}), media_test::blue));
    EXPECT_TRUE(looks(w.at_world({0, 2}), media_test::background));
}

TEST(draw_geometry, concave_polygons_triangulate_without_covering_the_notch) {
    std::vector<vec2> l_shape{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    auto tris = engine::triangulate(l_shape);
    // Six corners make four triangles, or 12 indices.
    ASSERT_EQ(tris.size(), 12u);  // n - 2 triangles
    float area = 0;
    for (std::size_t i = 0; i < tris.size(); i += 3) {
        vec2 a = l_shape[tris[i]], b = l_shape[tris[i + 1]], c = l_shape[tris[i + 2]];
        // The absolute value makes the sum independent of winding. The L is a 2 x 2 square less a
        // 1 x 1 notch, so a triangle laid over the notch would push the total above 3.
        area += std::fabs(engine::cross(b - a, c - a)) / 2;
    }
    EXPECT_NEAR(area, 3, 1e-5f);
    // Points on one line enclose no area and give no triangles.
    EXPECT_TRUE(engine::triangulate({{0, 0}, {1, 1}, {2, 2}}).empty());
}

// However the picture is turned on the screen (local y up or down, mirrored or not), its two
// triangles share the diagonal from its top-left pixel corner to its bottom-right one, the only
// pair SDL's software renderer copies as a rectangle.
TEST(draw_geometry, an_image_splits_along_its_top_left_to_bottom_right_diagonal) {
    int fake_texture = 0;
    engine::texture_ref picture{&fake_texture, 4, 4};
    for (float sx : {1.0f, -1.0f})
        for (float sy : {1.0f, -1.0f}) {
            SCOPED_TRACE(std::to_string(sx) + " " + std::to_string(sy));
            engine::painter p;
            // With sx = -1 the picture's x range of 2 to 12 lands on 48 down to 38, so its local
            // left edge becomes the right one on the screen.
            p.set_transform({sx, 0, 0, sy, 50, 50});
            p.image(picture, {2, 3}, {12, 9}, engine::color::white());
            const auto& v = p.vertices();
            const auto& idx = p.indices();
            ASSERT_EQ(idx.size(), 6u);
            // Finds the outermost x and y among the transformed vertices, then the index of the
            // vertex that has both, or -1 if none does. Exact comparison works because the bounds
            // are copied from those same vertices.
            auto corner = [&](bool right, bool bottom) {
                float x = right ? -1e9f : 1e9f, y = bottom ? -1e9f : 1e9f;
                for (const auto& q : v) {
                    x = right ? std::max(x, q.x) : std::min(x, q.x);
                    y = bottom ? std::max(y, q.y) : std::min(y, q.y);
                }
                for (int i = 0; i < 4; ++i)
                    if (v[static_cast<std::size_t>(i)].x == x &&
                        v[static_cast<std::size_t>(i)].y == y)
                        return i;
                return -1;
            };
            int tl = corner(false, false), br = corner(true, true);
            ASSERT_GE(tl, 0);
            ASSERT_GE(br, 0);
            // If both triangles contain both corners, the edge they share is that diagonal.
            for (int t = 0; t < 2; ++t) {
                auto first = idx.begin() + 3 * std::ptrdiff_t{t}, last = first + 3;
                EXPECT_NE(std::find(first, last, tl), last) << "triangle " << t;
                EXPECT_NE(std::find(first, last, br), last) << "triangle " << t;
            }
        }
}

TEST(draw_display, without_a_camera_it_says_so_once_and_clears) {
    engine::log::capture cap;
    media_test::world w;
    // The camera still exists but is disabled, which counts as having none.
    w.cam->set_enabled(false);
    w.step(3);
    EXPECT_EQ(cap.count(engine::log_level::warning), 1);
    // The picture is cleared to black, since there is no camera to supply a background colour.
    EXPECT_TRUE(looks(w.at_screen({10, 10}), engine::color::black()));
}

}  // namespace
