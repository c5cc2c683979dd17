// Clip assets: curves sampled at times, the poses they put on an object tree, and the faults a
// bad clip file reports.
#include <gtest/gtest.h>

#include "engine/anim/alpha_target.hpp"
#include "engine/anim/clip.hpp"
#include "engine/anim/register_anim.hpp"
#include "engine/assets/assets.hpp"
#include "engine/audio/sound.hpp"
#include "engine/core/scene.hpp"
#include "engine/log/log.hpp"
#include "engine/media/anim_asset_dir.hpp"

using namespace engine;

namespace {

// Takes the alpha a clip writes and keeps it in a plain field, so that the test can read back what
// arrived.
struct fader : component, alpha_target {
    float a = 1;
    void set_alpha(float v) override { a = v; }
    float alpha() const override { return a; }
};

// Builds a curve without going through the file loader, so the time order the loader insists on is
// up to the caller.
clip_curve curve(clip_interpolation mode, std::vector<clip_key> keys) {
    clip_curve c;
    c.interpolation = mode;
    c.keys = std::move(keys);
    return c;
}

TEST(clip_curve, samples_keyed_values_between_and_beyond_the_keys) {
    const clip_curve linear = curve(clip_interpolation::linear, {{0.5f, 2}, {1, 4}, {2, 0}});
    const clip_curve step = curve(clip_interpolation::step, {{0.5f, 2}, {1, 4}, {2, 0}});
    struct row {
        float time, linear, step;
    };
    // Linear at 0.75 is half way from 2 to 4, which gives 3; at 1.25 it is a quarter of the way
    // from 4 to 0, again 3. Step keeps the value of the last key reached, so it reads 2 and 4 at
    // those times.
    const row rows[] = {
        {0, 2, 2},      // before the first key
        {0.5f, 2, 2},   // on a key
        {0.75f, 3, 2},  // half way
        {1, 4, 4},      // on the next key
        {1.25f, 3, 4},  // a quarter of the way down
        {2, 0, 0},      // the last key
        {5, 0, 0},      // held after the end
    };
    for (const auto& r : rows) {
        EXPECT_FLOAT_EQ(linear.sample(r.time), r.linear) << "t = " << r.time;
        EXPECT_FLOAT_EQ(step.sample(r.time), r.step) << "t = " << r.time;
    }
}

TEST(clip, local_time_wraps_when_looping_and_holds_at_the_ends_when_not) {
    clip looping, once;
    looping.length = once.length = 2;
    looping.loop = true;
    struct row {
        double seconds;
        float looping, once;
    };
    // With a length of 2, looping takes 7 to 1 after three whole rounds, and -0.5 to 1.5, not to a
    // negative remainder. Without looping, times are held between 0 and 2.
    const row rows[] = {{0, 0, 0}, {1.5, 1.5f, 1.5f}, {2.5, 0.5f, 2}, {7, 1, 2}, {-0.5, 1.5f, 0}};
    for (const auto& r : rows) {
        EXPECT_NEAR(looping.local_time(r.seconds), r.looping, 1e-5) << r.seconds;
        EXPECT_NEAR(once.local_time(r.seconds), r.once, 1e-5) << r.seconds;
    }
}

class clip_asset : public ::testing::Test {
protected:
    // This runs before each test of the fixture, so the registration has to bear being repeated in
    // one process.
    void SetUp() override { register_anim_components(); }
    // Built with the fixture and destroyed with it, so each test loads from a folder of its own
    // and the earlier root is back before the next one.
    test_media::asset_dir assets_;
};

// Paths are relative to the object the clip is sampled on, and the empty path is that object
// itself. Keys come in both accepted forms, a pair of time and value or an object with those
// names, and "active" takes booleans.
const char* wave_clip = R"({
  "length": 1, "loop": true,
  "curves": [
    {"path": "", "property": "x", "keys": [[0, 0], [1, 10]]},
    {"path": "arm", "property": "rotation", "keys": [[0, 0], [0.5, 90], [1, 0]]},
    {"path": "arm/hand", "property": "y", "interpolation": "step", "keys": [[0, 1], [0.5, 2]]},
    {"path": "arm/hand", "property": "scale", "keys": [{"time": 0, "value": 1}, {"time": 1, "value": 3}]},
    {"path": "arm", "property": "scale_y", "keys": [[0, 1], [1, -1]]},
    {"path": "head", "property": "active", "keys": [[0, true], [0.5, false]]},
    {"path": "head", "property": "alpha", "keys": [[0, 1], [1, 0]]}
  ]
})";

TEST_F(clip_asset, a_loaded_clip_poses_the_tree_at_the_keyed_times) {
    assets_.write("clips/wave", wave_clip);
    log::capture cap;
    auto c = clip::load("clips/wave");
    ASSERT_TRUE(c);
    EXPECT_EQ(cap.count(log_level::error), 0);
    EXPECT_EQ(clip::load("clips/wave"), c) << "loaded once and shared";
    EXPECT_FLOAT_EQ(c->length, 1);
    EXPECT_TRUE(c->loop);
    // One curve for each entry in the file, so none was dropped as faulty.
    ASSERT_EQ(c->curves.size(), 7u);

    scene s;
    // The root's own name appears in no path, so it can be anything; the names below it must match
    // the clip's paths.
    object& root = s.create("figure");
    object& arm = s.create("arm", &root);
    object& hand = s.create("hand", &arm);
    object& head = s.create("head", &root);
    auto& f = head.add_component<fader>();

    struct pose {
        float time, x, arm_rotation, arm_scale_y, hand_y, hand_scale;
        bool head_active;
        float head_alpha;
    };
    // At 0.25, x is a quarter of 10, the arm is half way to its key at 0.5 and so at 45 degrees,
    // and scale_y is 1 - 2 * 0.25 = 0.5. At 1, x reads 10 and not 0: sampling takes the time as
    // given and does not wrap it, although the clip loops.
    const pose poses[] = {
        {0, 0, 0, 1, 1, 1, true, 1},
        {0.25f, 2.5f, 45, 0.5f, 1, 1.5f, true, 0.75f},
        {0.5f, 5, 90, 0, 2, 2, false, 0.5f},
        {1, 10, 0, -1, 2, 3, false, 0},
    };
    for (const auto& p : poses) {
        c->sample(root, p.time);
        SCOPED_TRACE("t = " + std::to_string(p.time));
        EXPECT_FLOAT_EQ(root.local_position().x, p.x);
        EXPECT_FLOAT_EQ(arm.local_rotation(), p.arm_rotation);
        EXPECT_FLOAT_EQ(arm.local_scale().y, p.arm_scale_y);
        EXPECT_FLOAT_EQ(arm.local_scale().x, 1) << "scale_y leaves x alone";
        EXPECT_FLOAT_EQ(hand.local_position().y, p.hand_y);
        EXPECT_FLOAT_EQ(hand.local_scale().x, p.hand_scale);
        EXPECT_FLOAT_EQ(hand.local_scale().y, p.hand_scale);
        // The head is switched off from 0.5 on, yet its alpha still has to follow: an inactive
        // object goes on being posed.
        EXPECT_EQ(head.active_self(), p.head_active);
        EXPECT_FLOAT_EQ(f.a, p.head_alpha);
    }
}

TEST_F(clip_asset, without_a_length_a_clip_lasts_until_its_last_key) {
    assets_.write("clips/short", R"({"curves": [{"property": "x", "keys": [[0, 0], [0.4, 1]]},
                                               {"property": "y", "keys": [[0.7, 1]]}]})");
    auto c = clip::load("clips/short");
    ASSERT_TRUE(c);
    // The latest key over all curves counts, here 0.7 from the second curve and not 0.4 from the
    // first.
    EXPECT_FLOAT_EQ(c->length, 0.7f);
    EXPECT_FALSE(c->loop);
}

TEST_F(clip_asset, a_fault_gives_one_error_naming_the_file_and_the_json_location) {
    struct row {
        const char* text;
        const char* message;
    };
    // The first curve of each text is sound and the second holds the one fault. So the location
    // must point to index 1, and exactly one curve is left after loading.
    const row rows[] = {
        {R"({"length": 1, "curves": [{"property": "x", "keys": [[0, 0]]},
             {"path": "arm", "property": "spin", "keys": [[0, 0]]}]})",
         "assets/clips/bad.json: /curves/1/property: unknown property \"spin\" (one of: x, y, "
         "rotation, scale, scale_x, scale_y, active, alpha)"},
        {R"({"length": 1, "curves": [{"property": "x", "keys": [[0, 0]]},
             {"property": "y", "keys": [[0, 0], [0.8, 1], [0.5, 2]]}]})",
         "assets/clips/bad.json: /curves/1/keys/2: keys must be in time order: 0.5 comes after "
         "0.8"},
        {R"({"length": 1, "curves": [{"property": "x", "keys": [[0, 0]]},
             {"property": "x", "keys": [[0, 0], [1.5, 1]]}]})",
         "assets/clips/bad.json: /curves/1/keys/1: key time 1.5 is past the clip's length 1"},
        {R"({"length": 1, "curves": [{"property": "x", "keys": [[0, 0]]},
             {"property": "x", "keys": [["soon", 1]]}]})",
         "assets/clips/bad.json: /curves/1/keys/0/0: expected a number, got a string"},
        {R"({"length": 1, "curves": [{"property": "x", "keys": [[0, 0]]},
             {"property": "x", "keys": []}]})",
         "assets/clips/bad.json: /curves/1/keys: a curve needs a non-empty \"keys\" array"},
        {R"({"length": 1, "curves": [{"property": "x", "keys": [[0, 0]]},
             {"property": "x", "ease": "in", "keys": [[0, 0]]}]})",
         "assets/clips/bad.json: /curves/1/ease: unknown key \"ease\""},
        {R"({"length": 1, "curves": [{"property": "x", "keys": [[0, 0]]},
             {"property": "active", "interpolation": "cubic", "keys": [[0, 0]]}]})",
         "assets/clips/bad.json: /curves/1/interpolation: unknown interpolation \"cubic\" (one "
         "of: linear, step)"},
    };
    int n = 0;
    for (const auto& r : rows) {
        // A file of its own each time: a clip is loaded once and its faults reported once.
        std::string path = "clips/bad" + std::to_string(n++);
        assets_.write(path, r.text);
        std::string expected = r.message;
        // The 9 is the length of "clips/bad", so for the third row the expected text starts with
        // "assets/clips/bad2.json".
        expected.replace(expected.find("clips/bad"), 9, path);
        log::capture cap;
        auto c = clip::load(path);
        // Loading a second time must not add an error, which the count of one below confirms.
        clip::load(path);
        ASSERT_EQ(cap.count(log_level::error), 1) << r.text;
        EXPECT_EQ(cap.messages(log_level::error)[0], expected);
        ASSERT_TRUE(c) << "the rest of a faulty clip still plays";
        EXPECT_EQ(c->curves.size(), 1u);
    }
}

TEST_F(clip_asset, a_clip_that_cannot_be_read_is_reported_and_not_loaded) {
    // Three different ways to fail: JSON cut off in the middle, valid JSON of the wrong kind, and
    // no file at all. Each gives an empty result and one error, in the order of the loads.
    assets_.write("clips/broken", R"({"length": 1, "curves": [)");
    assets_.write("clips/list", R"([1, 2])");
    log::capture cap;
    EXPECT_FALSE(clip::load("clips/broken"));
    EXPECT_FALSE(clip::load("clips/list"));
    EXPECT_FALSE(clip::load("clips/none"));
    auto errors = cap.messages(log_level::error);
    ASSERT_EQ(errors.size(), 3u);
    // Only the file name and the line number are compared, since the rest of the message describes
    // the syntax error in more detail than the test depends on.
    EXPECT_NE(errors[0].find("assets/clips/broken.json:1:"), std::string::npos) << errors[0];
    EXPECT_EQ(errors[1], "assets/clips/list.json: expected a clip object, got an array");
    EXPECT_NE(errors[2].find("missing asset \"clips/none\""), std::string::npos) << errors[2];
}

TEST_F(clip_asset, the_asset_check_reads_clips) {
    assets_.write("clips/good",
                  R"({"length": 1, "curves": [{"property": "x", "keys": [[0, 0]]}]})");
    assets_.write("clips/bad", R"({"length": -1, "curves": []})");
    log::capture cap;
    // The sound clip adds nothing to the result, so the single fault in the other file makes it 1.
    EXPECT_EQ(assets::check_all(), 1);
    EXPECT_TRUE(cap.contains("assets/clips/bad.json: /length: the length must not be negative"));
}

// The example clips and sounds that ship with the game.
TEST(shipped_assets, every_clip_and_sound_passes_the_asset_check) {
    // Needed here because this test does not use the fixture that does it for the others.
    register_anim_components();
    // A copy, since the root is set to another folder below.
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
    auto previous = assets::root();
    assets::set_root(std::filesystem::path(ARROWKEEP_SOURCE_DIR) / "assets");
    // Without these lower bounds, a wrong root would give empty lists, and the loops below would
    // pass having checked nothing.
    EXPECT_GE(assets::count("clips"), 2);
    EXPECT_GE(assets::count("sounds"), 4);
    log::capture cap;
    for (const auto& p : assets::list("clips")) clip::check(p);
    for (const auto& p : assets::list("sounds")) sound_clip::check(p);
    // Each captured entry becomes a failure of its own, whatever its level, so one run names all
    // the faulty assets.
    for (const auto& e : cap.entries()) ADD_FAILURE() << e.message;
    // The root is shared by the whole process. The checks above record failures without returning,
    // so a faulty asset does not keep this line from being reached.
    assets::set_root(previous);
}

}  // namespace
