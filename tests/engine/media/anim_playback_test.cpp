// The clip_animation component: playing on the frame, per-clip speed, once-clips ending,
// cross-fades, and being switched off.
#include <gtest/gtest.h>

#include "engine/anim/clip.hpp"
#include "engine/anim/clip_animation.hpp"
#include "engine/anim/register_anim.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/scene.hpp"
#include "engine/log/log.hpp"
#include "engine/media/anim_asset_dir.hpp"

using namespace engine;

namespace {

// Plays clips through the clip_animation component and reads the outcome from object positions.
// Most clips slide x in a straight line, so x gives away the clip's time: a slide from 0 to 10 in
// one second stands at 5 after 30 frames. Tests add clips by name, start one with play or
// cross_fade, then step the scene, which advances and poses them. The last two tests load their
// clips through prefabs written to a scratch asset root.
constexpr double frame = 1.0 / 60;

// x (and optionally y) of the object itself from `from` to `to` over `length` seconds.
std::shared_ptr<const clip> slide(float from, float to, float length, bool loop,
                                  const char* path = "") {
    auto c = std::make_shared<clip>();
    c->length = length;
    c->loop = loop;
    // The property is left at its default, x. Between the two keys the value is from + (to - from)
    // * time / length.
    clip_curve x;
    x.path = path;
    x.keys = {{0, from}, {length, to}};
    c->curves.push_back(x);
    return c;
}

// The arm is a child of the figure, so a clip on the figure reaches it with the path "arm".
class playback : public ::testing::Test {
protected:
    void SetUp() override {
        register_anim_components();
        figure = &world.create("figure");
        arm = &world.create("arm", figure);
        anim = &figure->add_component<clip_animation>();
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) world.step(frame);
    }
    float x() const { return figure->local_position().x; }

    scene world;
    object* figure = nullptr;
    object* arm = nullptr;
    clip_animation* anim = nullptr;
};

TEST_F(playback, a_playing_clip_advances_every_frame_in_scaled_game_time) {
    anim->add_clip("move", slide(0, 10, 1, true));
    anim->play("move");
    run(30);
    EXPECT_NEAR(x(), 5, 1e-3);
    EXPECT_NEAR(anim->time("move"), 0.5, 1e-6);
    run(36);  // a looping clip wraps: 1.1 s in is 0.1 s in
    EXPECT_NEAR(x(), 1, 1e-3);

    // At half scale 30 frames are 0.25 s of game time, hence 2.5. The clip is played again first
    // so that it counts from 0 and not from 0.1 s.
    world.clock().set_scale(0.5);
    anim->play("move");
    run(30);
    EXPECT_NEAR(x(), 2.5, 1e-3);
    EXPECT_TRUE(anim->is_playing("move"));
}

TEST_F(playback, a_real_time_clip_plays_on_while_the_game_is_paused) {
    anim->add_clip("move", slide(0, 10, 1, true));
    world.clock().set_scale(0);
    anim->play("move");
    run(30);
    EXPECT_NEAR(x(), 0, 1e-3) << "game time holds it";
    // Switched while the clip is playing: no new play is needed, and the clip goes on from 0,
    // where the stopped clock had held it.
    anim->real_time = true;
    run(30);
    EXPECT_NEAR(x(), 5, 1e-3);
}

TEST_F(playback, per_clip_speed_scales_its_time) {
    struct row {
        float speed;
        float x_after_quarter_second;
    };
    for (const row r : {row{1, 2.5f}, row{2, 5}, row{0.5f, 1.25f}, row{0, 0}}) {
        // Adding under a name already in use replaces that clip and its speed, so each row starts
        // clean. Fifteen frames are 0.25 s, which at speed 2 is 0.5 s of the clip and gives x = 5;
        // at speed 0 it stays at the start.
        anim->add_clip("move", slide(0, 10, 1, true), r.speed);
        EXPECT_FLOAT_EQ(anim->speed("move"), r.speed);
        anim->play("move");
        run(15);
        EXPECT_NEAR(x(), r.x_after_quarter_second, 1e-3) << "speed " << r.speed;
    }
    anim->set_speed("move", 4);
    anim->play("move");
    // Three frames are 0.05 s, times 4 is 0.2 s, so x = 2.
    run(3);
    EXPECT_NEAR(x(), 2, 1e-3);
}

TEST_F(playback, a_once_clip_stops_at_its_end_after_length_over_speed_and_holds_its_last_pose) {
    anim->add_clip("shoot", slide(0, 10, 1, false), 2);
    anim->play("shoot");
    run(29);  // 0.483 s of the 0.5 s it lasts at speed 2
    EXPECT_TRUE(anim->is_playing("shoot"));
    EXPECT_TRUE(anim->is_playing());
    // Frame 31 is past the 30 frames that a length of 1 lasts at speed 2.
    run(2);
    EXPECT_FALSE(anim->is_playing("shoot"));
    EXPECT_FALSE(anim->is_playing());
    EXPECT_FLOAT_EQ(x(), 10) << "the last pose, not a wrapped one";
    // Moves the object by hand: a clip that was still posing would pull x back to 10 within the
    // next frames.
    figure->set_local_position(vec2{3, 0});
    run(10);
    EXPECT_FLOAT_EQ(x(), 3) << "a stopped clip no longer poses anything";
}

TEST_F(playback, a_cross_fade_blends_the_outgoing_and_incoming_values_by_weight) {
    auto left = std::make_shared<clip>(*slide(0, 0, 1, true));
    // slide returns a clip that is const, so a copy is made that can take a further curve.
    auto right = std::make_shared<clip>(*slide(10, 10, 1, true));
    clip_curve raise;  // only the incoming clip moves the arm
    raise.path = "arm";
    raise.property = clip_property::y;
    // A single key holds its value at all times, so the arm's target is 4 throughout.
    raise.keys = {{0, 4}};
    right->curves.push_back(raise);
    anim->add_clip("left", left);
    anim->add_clip("right", right);
    anim->play("left");
    run(1);
    EXPECT_FLOAT_EQ(x(), 0);

    anim->cross_fade("right", 1);
    // After 15 of 60 frames the weights are 0.75 and 0.25, so x is 0 * 0.75 + 10 * 0.25 = 2.5; at
    // 30 frames they are equal and x is 5.
    run(15);
    EXPECT_NEAR(x(), 2.5, 1e-3);
    run(15);
    EXPECT_NEAR(x(), 5, 1e-3);
    EXPECT_TRUE(anim->is_playing("left")) << "still fading out";
    EXPECT_TRUE(anim->is_playing("right"));
    float arm_y = arm->local_position().y;
    // Only the bounds are tested: the arm has left 0 and not yet reached 4.
    EXPECT_GT(arm_y, 0);
    EXPECT_LT(arm_y, 4) << "a property only the incoming clip drives fades in from where it was";

    // In total 61 frames since the fade began, one past its full second.
    run(31);
    EXPECT_FLOAT_EQ(x(), 10);
    EXPECT_FLOAT_EQ(arm->local_position().y, 4);
    EXPECT_FALSE(anim->is_playing("left")) << "the outgoing clip stops once faded out";
    EXPECT_TRUE(anim->is_playing("right"));
}

TEST_F(playback, play_starts_over_and_stops_the_others) {
    anim->add_clip("a", slide(0, 10, 1, true));
    // This clip moves the arm's x, so the figure's x answers to the other clip alone.
    anim->add_clip("b", slide(0, 1, 1, true, "arm"));
    anim->play("a");
    run(30);
    anim->cross_fade("b", 0.5f);
    run(6);
    anim->play("a");
    EXPECT_TRUE(anim->is_playing("a"));
    EXPECT_FALSE(anim->is_playing("b"));
    run(6);
    // Six frames from the start give 0.1 s and x = 1. Going on from the earlier time would be 42
    // frames, 0.7 s, and x = 7.
    EXPECT_NEAR(x(), 1, 1e-3) << "from the beginning again, at full weight";
    anim->stop();
    EXPECT_FALSE(anim->is_playing());
}

TEST_F(playback, a_disabled_clip_animation_neither_advances_nor_moves_anything) {
    anim->add_clip("move", slide(0, 10, 1, true));
    figure->set_local_position(vec2{7, 0});
    anim->set_enabled(false);
    // Accepted while disabled: the clip is started but its time stays at 0, and it moves once the
    // component is enabled, without a second play.
    anim->play("move");
    run(30);
    EXPECT_FLOAT_EQ(x(), 7);
    EXPECT_NEAR(anim->time("move"), 0, 1e-9);

    anim->set_enabled(true);
    run(30);
    EXPECT_NEAR(x(), 5, 1e-3) << "it goes on from where it stood";

    figure->set_active(false);
    // Placed by hand after the object is switched off, so that a pose still being applied would
    // show.
    figure->set_local_position(vec2{7, 0});
    run(30);
    EXPECT_FLOAT_EQ(x(), 7) << "nor on an inactive object";
}

TEST_F(playback, sample_poses_at_a_time_without_playing) {
    anim->add_clip("move", slide(0, 10, 1, false));
    anim->sample("move", 0.3f);
    EXPECT_NEAR(x(), 3, 1e-4);
    EXPECT_FALSE(anim->is_playing());
    // Time 4 is far past the length of 1; a clip that loops would wrap here.
    anim->sample("move", 4);
    EXPECT_FLOAT_EQ(x(), 10) << "a once clip holds its end";
}

TEST_F(playback, an_unknown_clip_is_reported_once_and_a_missing_object_warned_once) {
    log::capture cap;
    anim->play("nope");
    // The same unknown name through another call: it must not be reported a second time.
    anim->cross_fade("nope", 0.2f);
    auto errors = cap.messages(log_level::error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "no clip \"nope\"");
    EXPECT_EQ(cap.entries()[0].source, anim) << "with the component as context";

    anim->add_clip("lost", slide(0, 1, 1, true, "leg"));
    // No child is called "leg". The clip plays for three frames, and one warning must cover them.
    anim->play("lost");
    run(3);
    auto warnings = cap.messages(log_level::warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "clip \"lost\" has no object \"leg\" to animate");
}

TEST_F(playback, clips_authored_on_a_prefab_load_by_path_and_play_automatically) {
    test_media::asset_dir dir;
    // The arm turns 100 degrees per second of clip time, which makes the angle easy to turn back
    // into a time.
    dir.write("clips/stick_wave", R"({"length": 1, "loop": true,
        "curves": [{"path": "arm", "property": "rotation", "keys": [[0, 0], [1, 100]]}]})");
    dir.write("units/waver", R"({"name": "waver",
        "components": [{"type": "clip_animation", "play_automatically": "wave",
                        "clips": [{"name": "wave", "clip": "clips/stick_wave", "speed": 2},
                                  {"clip": "clips/stick_wave"}]}],
        "children": [{"name": "arm"}]})");
    log::capture cap;
    auto p = assets::load_prefab("units/waver");
    ASSERT_TRUE(p);
    EXPECT_EQ(cap.count(log_level::error), 0);
    object& a = instantiate(*p);
    // Copies the object just made, not the prefab, so the clips, speeds and automatic start have
    // to survive copying too.
    object& b = instantiate(a);
    // Six frames are 0.1 s; at speed 2 that is 0.2 s of the clip, so the arm stands at 20 degrees
    // on both objects.
    run(6);
    for (object* o : {&a, &b}) {
        auto* c = o->get_component<clip_animation>();
        ASSERT_TRUE(c);
        EXPECT_TRUE(c->is_playing("wave"));
        // The prefab lists the same file twice, named and unnamed, so both entries must be kept
        // side by side.
        EXPECT_TRUE(c->has_clip("stick_wave")) << "unnamed, a clip goes by its file name";
        EXPECT_FLOAT_EQ(c->speed("wave"), 2);
        EXPECT_NEAR(o->find("arm")->local_rotation(), 20, 1e-3);
    }
}

TEST_F(playback, an_authored_clip_list_reports_its_faults_with_their_location) {
    test_media::asset_dir dir;
    // Three different faults: a path to no asset, a value of the wrong type and no path at all.
    // The first two are located at the "clip" value itself, the third at its entry, as there is no
    // value to point to.
    dir.write("units/bad", R"({"components": [{"type": "clip_animation",
        "clips": [{"name": "x", "clip": "clips/nowhere"}, {"name": "y", "clip": 3},
                  {"name": "z"}]}]})");
    log::capture cap;
    assets::load_prefab("units/bad");
    auto errors = cap.messages(log_level::error);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0],
              "assets/units/bad.json: /components/0/clips/0/clip: missing asset \"clips/nowhere\"");
    EXPECT_EQ(errors[1],
              "assets/units/bad.json: /components/0/clips/1/clip: expected a string, got a number");
    EXPECT_EQ(errors[2], "assets/units/bad.json: /components/0/clips/2: needs \"clip\"");
}

}  // namespace
