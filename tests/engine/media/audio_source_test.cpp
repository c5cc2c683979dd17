// Audio sources on the silent backend (what headless runs and tests use), and opening the
// device: the fallback without one, and the mixer with SDL's dummy driver.
#include "engine/audio/audio_source.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "engine/audio/audio.hpp"
#include "engine/audio/register_audio.hpp"
#include "engine/audio/sound.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/scene.hpp"
#include "engine/log/log.hpp"
#include "engine/media/anim_asset_dir.hpp"
#include "engine/media/env_guard.hpp"

using namespace engine;

namespace {

constexpr double frame = 1.0 / 60;

// Gives each test a scene with one source on an object named "speaker", holding a half-second
// beep. On the silent backend no device tells when a sound ends, so the tests move time on through
// run() and ask is_playing(). A test that wants another clip, pitch or loop setting changes the
// source before it calls play().
class sources : public ::testing::Test {
protected:
    void SetUp() override {
        register_audio_components();
        audio::use_silent_backend();
        assets_.write("sounds/beep", R"({"waveform": "square", "frequency": 440, "length": 0.5})");
        source = &world.create("speaker").add_component<audio_source>();
        source->clip = asset_path{"sounds/beep"};
    }
    // Steps the scene by hand in sixtieths of a second, so 30 frames cover the beep's 0.5 s at
    // pitch 1 however fast the test itself runs.
    void run(int frames) {
        for (int i = 0; i < frames; ++i) world.step(frame);
    }

    // Declared before the scene, so it is destroyed after it and the written assets outlast the
    // sources that refer to them.
    test_media::asset_dir assets_;
    scene world;
    // Points at a component the scene owns; it must not be used once the speaker is gone.
    audio_source* source = nullptr;
};

TEST_F(sources, a_sound_plays_for_its_duration_at_its_pitch) {
    struct row {
        float pitch;
        int frames_heard;  // of 1/60 s
    };
    // Pitch divides the length: at 1.25 the beep lasts 0.5 / 1.25 = 0.4 s, which is 24 frames. The
    // source is shared by the rows, and each row ends with the sound over, so the next starts from
    // silence.
    for (const row r : {row{1, 30}, row{2, 15}, row{0.5f, 60}, row{1.25f, 24}}) {
        source->pitch = r.pitch;
        // The clip's own length ignores the pitch; duration() is the one that takes it into
        // account.
        EXPECT_NEAR(source->clip_duration(), 0.5, 1e-4);
        EXPECT_NEAR(source->duration(), 0.5 / r.pitch, 1e-4);
        source->play();
        EXPECT_TRUE(source->is_playing());
        run(r.frames_heard - 1);
        EXPECT_TRUE(source->is_playing()) << "pitch " << r.pitch;
        // From one frame before the end to one frame after it, so rounding in the sum of many 1/60
        // steps cannot decide the result.
        run(2);
        EXPECT_FALSE(source->is_playing()) << "pitch " << r.pitch;
    }
}

TEST_F(sources, real_time_counts_so_a_paused_game_still_hears_a_sound_end) {
    // Scale 0 halts game time. The 31 frames still add up to about 0.517 s of real time, just past
    // the 0.5 s clip.
    world.clock().set_scale(0);
    source->play();
    run(31);
    EXPECT_FALSE(source->is_playing());
}

TEST_F(sources, stop_ends_a_sound_and_a_looping_one_plays_until_stopped) {
    source->play();
    run(5);
    source->stop();
    EXPECT_FALSE(source->is_playing());

    source->loop = true;
    source->play();
    // Ten seconds, twenty times the clip's length, so a loop that ended after a few rounds would
    // show.
    run(600);
    EXPECT_TRUE(source->is_playing());
    source->stop();
    EXPECT_FALSE(source->is_playing());
}

TEST_F(sources, play_again_starts_over) {
    source->play();
    run(20);
    source->play();
    run(20);
    EXPECT_TRUE(source->is_playing()) << "40 frames in, but only 20 since it started again";
}

TEST_F(sources, disabling_stops_the_sound_and_a_disabled_source_does_not_play) {
    source->play();
    source->set_enabled(false);
    EXPECT_FALSE(source->is_playing());
    // Captures from here on, so the warning checked below comes from play() and not from disabling
    // the source.
    log::capture cap;
    source->play();
    EXPECT_FALSE(source->is_playing());
    EXPECT_EQ(cap.messages(log_level::warning),
              std::vector<std::string>{"a disabled audio source cannot play"});
    source->set_enabled(true);
    // The component is enabled again here, so it is the inactive owner alone that keeps the sound
    // from playing.
    source->owner().set_active(false);
    source->play();
    EXPECT_FALSE(source->is_playing());
}

TEST_F(sources, without_a_clip_nothing_plays_and_the_duration_is_zero) {
    source->clip = {};
    source->play();
    EXPECT_FALSE(source->is_playing());
    EXPECT_EQ(source->duration(), 0);
    // Starts after the empty clip was tried, so the one error counted belongs to the path that
    // names no asset.
    log::capture cap;
    source->clip = asset_path{"sounds/none"};
    source->play();
    EXPECT_FALSE(source->is_playing());
    EXPECT_EQ(cap.count(log_level::error), 1) << "the missing asset is reported";
}

TEST_F(sources, a_source_authored_on_a_prefab_plays_on_start) {
    assets_.write("fx/bell", R"({"components": [{"type": "audio_source", "clip": "sounds/beep",
        "volume": 0.5, "pitch": 2, "play_on_start": true}]})");
    auto p = assets::load_prefab("fx/bell");
    ASSERT_TRUE(p);
    object& o = instantiate(*p);
    auto* s = o.get_component<audio_source>();
    ASSERT_TRUE(s);
    // Instantiating does not start the sound; play_on_start takes effect in the first step after
    // it.
    EXPECT_FALSE(s->is_playing());
    run(1);
    EXPECT_TRUE(s->is_playing());
    EXPECT_FLOAT_EQ(s->volume, 0.5f);
    // The prefab's pitch of 2 halves the 0.5 s clip to 0.25 s, or 15 frames.
    EXPECT_NEAR(s->duration(), 0.25, 1e-4);
    run(15);
    EXPECT_FALSE(s->is_playing());
}

using media_test::env_guard;

TEST(sound_device, without_a_device_sound_falls_back_to_silent_with_one_warning) {
    // Set before the device is opened, as SDL picks its audio driver from this variable at that
    // moment.
    env_guard driver("SDL_AUDIODRIVER", "no-such-driver");
    log::capture cap;
    EXPECT_FALSE(audio::open_device());
    EXPECT_TRUE(audio::silent());
    EXPECT_EQ(cap.count(log_level::warning), 1);
    EXPECT_TRUE(cap.contains("sound is silent"));
    EXPECT_EQ(cap.count(log_level::error), 0);
    audio::close();
}

TEST(sound_device, opened_in_the_background_sound_is_silent_until_the_device_is_ready) {
    for (const char* driver : {"dummy", "no-such-driver"}) {
        env_guard guard("SDL_AUDIODRIVER", driver);
        log::capture cap;
        audio::open_device_in_background();
        // The opening may already have finished when this runs, so either answer is right: still
        // silent, or no longer opening.
        EXPECT_TRUE(audio::silent() || !audio::opening()) << driver;
        // Waits at most 500 x 10 ms = 5 s, so an opening that hangs fails the test instead of
        // blocking it.
        for (int i = 0; i < 500 && audio::opening(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_FALSE(audio::opening()) << driver;
        bool heard = std::string(driver) == "dummy";
        EXPECT_EQ(audio::silent(), !heard) << driver;
        EXPECT_EQ(cap.count(log_level::warning), heard ? 0 : 1) << driver;
        // The time taken is recorded for a failed opening too.
        EXPECT_GT(audio::open_seconds(), 0) << driver;
        audio::close();
        EXPECT_TRUE(audio::silent());
    }
}

TEST(sound_device, the_mixer_plays_and_stops_sounds_at_any_pitch) {
    register_audio_components();
    env_guard driver("SDL_AUDIODRIVER", "dummy");
    test_media::asset_dir dir;
    dir.write("sounds/hum", R"({"waveform": "triangle", "frequency": 220, "length": 0.2})");
    ASSERT_TRUE(audio::open_device()) << "SDL's dummy driver is always there";
    EXPECT_FALSE(audio::silent());
    {
        // This scope ends the scene, and both sources with it, while the device is still open.
        scene s;
        auto& a = s.create("a").add_component<audio_source>();
        auto& b = s.create("b").add_component<audio_source>();
        a.clip = b.clip = asset_path{"sounds/hum"};
        // The hum lasts only 0.2 s, so without looping a slow machine could see it end before the
        // checks below.
        a.loop = b.loop = true;
        b.pitch = 1.5f;
        ASSERT_TRUE(a.loaded_clip());
        // The clip is loaded at the rate the device was opened with, so the device has to be open
        // before the first load.
        EXPECT_EQ(a.loaded_clip()->sample_rate, audio::sample_rate());
        a.play();
        b.play();
        EXPECT_TRUE(a.is_playing());
        EXPECT_TRUE(b.is_playing());
        a.set_volume(0.3f);
        a.stop();
        EXPECT_FALSE(a.is_playing());
        EXPECT_TRUE(b.is_playing()) << "each source has a channel of its own";
        a.play();
        EXPECT_TRUE(a.is_playing());
    }
    audio::close();
    EXPECT_TRUE(audio::silent());
}

}  // namespace
