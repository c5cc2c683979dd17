/*
 * Checks the effects that change over time, particles and lightning, along with world text and
 * image sprites. Time advances in frames of 1/60 second through world::step, so the frame counts
 * in the tests stand for durations: 30 frames are half a second. Particle tests start from a
 * silent emitter and turn on just the settings they examine. The world constructor seeds the
 * random source, which makes the random parts repeatable from run to run.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/log/log.hpp"
#include "engine/render/lightning_bolt.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/sdl_textures.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/world_text.hpp"
#include "render_fixture.hpp"

namespace {

using engine::particle_system;
using engine::vec2;
using media_test::looks;

// Emits nothing by itself: no rate, no speed, and a lifetime of exactly one second so that tests
// can work out when particles expire.
particle_system& emitter(media_test::world& w) {
    auto& ps = w.s.create("emitter").add_component<particle_system>();
    ps.rate_over_time = 0;
    ps.start_lifetime = {1, 1};
    ps.start_speed = {0, 0};
    return ps;
}

TEST(particles, bursts_rate_and_lifetime) {
    media_test::world w;
    auto& ps = emitter(w);
    ps.bursts = {{0, 20}, {0.5f, 5}};
    ps.duration = 2;
    ps.looping = false;
    w.step();  // starts and plays the first frame
    EXPECT_EQ(ps.particle_count(), 20);
    // About half a second has passed, so the second burst has added its 5 to the 20 still alive.
    w.step(30);
    EXPECT_EQ(ps.particle_count(), 25);
    // At about 1.18 seconds the 20 from time 0 are gone; the 5 from 0.5 seconds live until 1.5.
    w.step(40);  // the first burst is older than its lifetime
    EXPECT_EQ(ps.particle_count(), 5);
    w.step(90);  // the cycle ended without looping
    EXPECT_FALSE(ps.playing());
    EXPECT_FALSE(ps.alive());

    // The old bursts would add to the count, so they go before the steady rate is measured.
    ps.bursts.clear();
    ps.rate_over_time = 30;
    ps.looping = true;
    ps.play();
    w.step(60);
    // One second at 30 per second, with a lifetime of one second, gives about 30; the margin
    // covers the particle on the boundary.
    EXPECT_NEAR(ps.particle_count(), 30, 1);
    ps.emission_enabled = false;
    w.step(30);
    // No new particles for half a second, while the older half expires. The looping system still
    // counts as playing.
    EXPECT_NEAR(ps.particle_count(), 15, 1);
    EXPECT_TRUE(ps.playing());
    ps.stop(true);
    EXPECT_EQ(ps.particle_count(), 0);
}

TEST(particles, a_pooled_emitter_starts_over_when_it_comes_back) {
    media_test::world w;
    auto& ps = emitter(w);
    ps.bursts = {{0, 12}};
    ps.looping = false;
    w.step(10);
    EXPECT_EQ(ps.particle_count(), 12);
    // Deactivating clears the particles at once, with no step in between. After reactivation the
    // burst at time 0 fires again, giving 12 and not 24.
    ps.owner().set_active(false);
    EXPECT_EQ(ps.particle_count(), 0);
    EXPECT_FALSE(ps.playing());
    ps.owner().set_active(true);
    w.step();
    EXPECT_TRUE(ps.playing());
    EXPECT_EQ(ps.particle_count(), 12);
}

TEST(particles, rate_over_distance_follows_the_emitter) {
    media_test::world w;
    auto& ps = emitter(w);
    ps.rate_over_distance = 4;
    // The run lasts under a second, so with this lifetime nothing expires and the count equals
    // what was emitted.
    ps.start_lifetime = {10, 10};
    // Run one frame at the starting position before the emitter begins to move.
    w.step();
    for (int i = 0; i < 50; ++i) {
        ps.owner().set_position(vec2{0.1f * static_cast<float>(i + 1), 0});
        w.step();
    }
    EXPECT_NEAR(ps.particle_count(), 20, 1);  // 5 units at 4 per unit
}

TEST(particles, speed_spread_gravity_and_curves) {
    media_test::world w;
    auto& ps = emitter(w);
    ps.bursts = {{0, 50}};
    ps.start_speed = {2, 4};
    ps.direction = 90;
    ps.spread = 40;
    ps.gravity = {0, -10};
    ps.size_over_lifetime = {1, 0};
    ps.color_over_lifetime = {{1, 1, 1, 1}, {1, 0, 0, 0}};
    // Direction 90 turned by -90 is angle 0 in the world. The spread of 40 is the full cone, so
    // velocities stay within 20 degrees either side.
    ps.owner().set_local_rotation(-90);  // up in the object is right in the world
    w.step();
    ASSERT_EQ(ps.particle_count(), 50);
    for (const auto& q : ps.particles()) {
        float speed = q.velocity.length();
        EXPECT_GE(speed, 1.9f);
        EXPECT_LE(speed, 4.1f);
        float angle = engine::angle_of(q.velocity);
        EXPECT_LE(std::fabs(angle), 20.5f);
    }
    vec2 before = ps.particles()[0].velocity;
    // Advances the emitter directly, without a scene step. Gravity changes y by -10 * 0.5 = -5 and
    // leaves x alone; the particle lives for one second, so it is still there to compare.
    ps.simulate(0.5f);
    EXPECT_NEAR(ps.particles()[0].velocity.y, before.y - 5, 1e-3f);
    EXPECT_NEAR(ps.particles()[0].velocity.x, before.x, 1e-3f);
}

TEST(particles, the_same_seed_gives_the_same_particles) {
    auto run = [] {
        media_test::world w;  // seeds the random source
        auto& ps = emitter(w);
        ps.rate_over_time = 100;
        ps.start_speed = {1, 5};
        ps.spread = 360;
        w.step(20);
        // Returned by value, since the world and its emitter are destroyed when the lambda ends.
        return ps.particles();
    };
    auto a = run(), b = run();
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Equality is exact here: the same seed and the same steps must repeat the same
        // arithmetic.
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].velocity, b[i].velocity);
    }
}

TEST(particles, are_drawn_where_they_are) {
    media_test::world w;
    auto& ps = emitter(w);
    ps.owner().set_position(vec2{-3, 1});
    ps.bursts = {{0, 1}};
    ps.start_size = {1, 1};
    ps.start_color = media_test::green;
    ps.shape = engine::particle_shape::square;
    w.step();
    EXPECT_TRUE(looks(w.at_world({-3, 1}), media_test::green));
    EXPECT_TRUE(looks(w.at_world({3, 1}), media_test::background));
}

TEST(lightning, rejags_a_few_times_a_second_between_its_ends) {
    media_test::world w;
    auto& a = w.s.create("a");
    a.set_position(vec2{-4, 0});
    auto& b = w.s.create("b");
    b.set_position(vec2{4, 0});
    auto& bolt = w.s.create("bolt").add_component<engine::lightning_bolt>();
    bolt.start_object = &a;
    bolt.end_object = &b;
    bolt.jags_per_second = 10;
    bolt.jag = 0.5f;
    bolt.color = media_test::blue;
    // A clear glow leaves the bolt's own blue as the colour to look for.
    bolt.glow_color = engine::color::clear();
    bolt.width = 0.3f;
    w.step();
    // A copy, so it can be compared with the points after later jags.
    auto first = bolt.points();
    ASSERT_EQ(first.size(), 13u);
    EXPECT_EQ(first.front(), vec2(-4, 0));
    EXPECT_EQ(first.back(), vec2(4, 0));
    // Both ends lie on y = 0, so y is the sideways offset, limited by jag.
    for (vec2 p : first) EXPECT_LE(std::fabs(p.y), 0.5f + 1e-4f);
    int jags = bolt.jag_count();
    w.step(60);
    EXPECT_NEAR(bolt.jag_count() - jags, 10, 1);
    EXPECT_NE(bolt.points(), first);
    // Its middle is drawn.
    auto pts = bolt.points();
    // Index 6 is the middle of the 13 points.
    EXPECT_TRUE(looks(w.at_world(pts[6]), media_test::blue));
    // The end point follows its object without another step.
    b.set_position(vec2{4, 3});
    EXPECT_EQ(bolt.points().back(), vec2(4, 3));
}

TEST(world_text, draws_its_text_at_its_object) {
    if (engine::find_font_file(false).empty()) GTEST_SKIP() << "no font on this machine";
    media_test::world w;
    auto& o = w.s.create("label");
    o.set_position(vec2{2, 2});
    auto& t = o.add_component<engine::world_text>();
    t.text = "MMMM";
    t.size = 1.5f;
    t.color = media_test::red;
    w.step();
    // Count red pixels in the text's box and outside it.
    int inside = 0, outside = 0;
    for (int y = 0; y < w.display->height(); ++y)
        for (int x = 0; x < w.display->width(); ++x) {
            // The tolerance takes in nearly full red and skips the darker pixels where letter
            // edges blend into the background.
            if (!media_test::near(w.display->pixel(x, y), media_test::red, 0.2f)) continue;
            vec2 p = w.cam->screen_to_world({static_cast<float>(x), static_cast<float>(y)});
            (std::fabs(p.y - 2) < 1 && std::fabs(p.x - 2) < 3 ? inside : outside)++;
        }
    EXPECT_GT(inside, 50);
    EXPECT_EQ(outside, 0);
}

TEST(world_text, pixel_sizes_come_in_steps) {
    // A tiny size is raised to 8, and close sizes such as 40 and 40.5 share a step. The chosen
    // step stays within a tenth of the request at 30 and 60.
    EXPECT_EQ(engine::text_pixel_step(3), 8);
    EXPECT_EQ(engine::text_pixel_step(40), engine::text_pixel_step(40.5f));
    int a = engine::text_pixel_step(30), b = engine::text_pixel_step(60);
    EXPECT_NEAR(a, 30, 3);
    EXPECT_NEAR(b, 60, 6);
}

TEST(images, a_png_becomes_a_sprite_and_a_missing_one_is_reported) {
    std::string file = (std::filesystem::temp_directory_path() /
                        ("arrowkeep-render-image-" + std::to_string(::getpid()) + ".png"))
                           .string();
    {
        // This world lives in its own scope, so it is gone before the second one is created and
        // only the file carries over.
        media_test::world painter_world(32, 32);
        painter_world.cam->background = media_test::green;
        painter_world.step();
        ASSERT_TRUE(painter_world.display->write_png(file));
    }
    std::ifstream in(file, std::ios::binary);
    char magic[4] = {};
    in.read(magic, 4);
    // A PNG file begins with a non-text byte followed by the letters PNG, hence the skipped first
    // character.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");

    engine::log::capture cap;
    media_test::world w;
    auto& pic = w.s.create("picture").add_component<engine::sprite>();
    pic.shape = engine::sprite_shape::image;
    pic.image = file;
    pic.size = {2, 2};
    auto& missing = w.s.create("missing").add_component<engine::sprite>();
    missing.owner().set_position(vec2{4, 0});
    missing.shape = engine::sprite_shape::image;
    missing.image = "/nonexistent/picture.png";
    missing.color = media_test::red;
    // Two frames are drawn but the failed load is logged once, and the sprite appears as a plain
    // area in its own colour.
    w.step(2);
    EXPECT_TRUE(looks(w.at_world({0, 0}), media_test::green));
    EXPECT_TRUE(looks(w.at_world({4, 0}), media_test::red));
    EXPECT_EQ(cap.count(engine::log_level::error), 1);
    EXPECT_TRUE(cap.contains("/nonexistent/picture.png"));
    std::filesystem::remove(file);
}

}  // namespace
