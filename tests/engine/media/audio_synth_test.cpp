// Sound synthesis: sample counts, levels, envelope, pitch sweep, noise, resampling, and sound
// assets with their faults.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.hpp"
#include "engine/audio/register_audio.hpp"
#include "engine/audio/sound.hpp"
#include "engine/log/log.hpp"
#include "engine/media/anim_asset_dir.hpp"

using namespace engine;

namespace {

// The largest magnitude in the samples, whichever the sign; 0 for an empty list.
float peak(const std::vector<float>& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::fabs(v));
    return p;
}

// Upward zero crossings: the frequency of a tone times the seconds looked at.
int crossings(const std::vector<float>& s, std::size_t from, std::size_t to) {
    // The loop starts one after from, so the sample before it is inside the range looked at. A
    // sample of exactly 0 counts as the upper side, so a step from negative to 0 to positive is
    // one crossing. A steady 200 Hz tone over 0.1 s gives about 20.
    int n = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        if (s[i - 1] < 0 && s[i] >= 0) ++n;
    return n;
}

TEST(synthesis, every_waveform_gives_length_times_rate_samples_loud_and_within_range) {
    for (waveform w :
         {waveform::sine, waveform::square, waveform::triangle, waveform::saw, waveform::noise}) {
        for (int rate : {8000, 22050, 44100}) {
            sound_desc d;
            d.wave = w;
            // Both ends are set to the same value to keep the tone steady; a differing end
            // frequency would make it sweep.
            d.frequency = d.end_frequency = 330;
            d.length = 0.25f;
            auto s = synthesise(d, rate);
            SCOPED_TRACE("waveform " + std::to_string(static_cast<int>(w)) + " at " +
                         std::to_string(rate));
            // A half sample rounds away from zero: 0.25 * 22050 = 5512.5 gives 5513.
            EXPECT_EQ(s.size(), static_cast<std::size_t>(std::lround(0.25 * rate)));
            EXPECT_LE(peak(s), 1.0f);
            EXPECT_GT(peak(s), 0.8f) << "full volume is near full scale";
            double energy = 0;
            for (float v : s) energy += v * v;
            // The root mean square looks at the whole sound, where the peak alone would be
            // satisfied by a single loud click.
            EXPECT_GT(std::sqrt(energy / s.size()), 0.2) << "not silent";
        }
    }
}

TEST(synthesis, the_envelope_and_volume_shape_the_level) {
    sound_desc d;
    d.wave = waveform::square;  // a square wave's magnitude is the level itself
    d.length = 1;
    d.volume = 0.5f;
    // Attack, decay and release are in seconds, and the third value is the sustain level. The
    // attack ends at 0.1 s, the decay at 0.3 s, and the release fills the last 0.2 s, from 0.8 s
    // on.
    d.shape = {0.1f, 0.2f, 0.5f, 0.2f};
    // At 1000 samples a second a sample's index is its time in milliseconds.
    const int rate = 1000;
    auto s = synthesise(d, rate);
    ASSERT_EQ(s.size(), 1000u);
    struct row {
        std::size_t at;
        float level;
    };
    const row rows[] = {
        {0, 0},       {50, 0.5f},      // half way up the attack
        {100, 1},     {200, 0.75f},    // half way down the decay to the sustain of 0.5
        {500, 0.5f},  {700, 0.5f},     // sustain
        {900, 0.25f}, {999, 0.0025f},  // release
    };
    // The envelope is multiplied by the volume: sample 200 is at 0.75 * 0.5 = 0.375. Sample 999 is
    // 199 of 200 samples into the release, so its level is 0.5 / 200 = 0.0025 before the volume.
    // The magnitude is taken because half of a square wave is negative.
    for (const auto& r : rows)
        EXPECT_NEAR(std::fabs(s[r.at]), r.level * d.volume, 1e-3) << "sample " << r.at;
}

TEST(synthesis, the_pitch_sweeps_from_the_start_to_the_end_frequency) {
    sound_desc d;
    d.frequency = 200;
    d.end_frequency = 800;
    d.length = 1;
    // Without a release the end of the sound, which is counted below, does not fade out.
    d.shape.release = 0;
    auto s = synthesise(d, 44100);
    int early = crossings(s, 0, 4410);         // 200..260 Hz over the first tenth
    int late = crossings(s, 39690, s.size());  // 740..800 Hz over the last tenth
    // The mean frequency of each window times its 0.1 s gives the count: 230 Hz makes 23 and 770
    // Hz makes 77. The tolerance of 2 leaves room for cycles cut off at the edges.
    EXPECT_NEAR(early, 23, 2);
    EXPECT_NEAR(late, 77, 2);
}

TEST(synthesis, noise_repeats_for_a_seed_and_differs_between_seeds) {
    sound_desc d;
    d.wave = waveform::noise;
    d.frequency = d.end_frequency = 20000;
    auto a = synthesise(d, 22050);
    auto b = synthesise(d, 22050);
    // Only the seed changes, so a difference between a and c can come from nothing else.
    d.seed = 7;
    auto c = synthesise(d, 22050);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_LE(peak(c), 1.0f);
}

TEST(synthesis, resampling_by_pitch_scales_the_length) {
    std::vector<std::int16_t> ramp(1000);
    // The largest value is 999 * 10 = 9990, well inside 16 bits.
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::int16_t>(i * 10);
    struct row {
        float pitch;
        std::size_t size;
    };
    // The new size is the old one divided by the pitch: 1000 / 1.25 = 800.
    for (const row r : {row{1, 1000}, row{2, 500}, row{0.5f, 2000}, row{1.25f, 800}}) {
        auto out = resample(ramp, r.pitch);
        EXPECT_EQ(out.size(), r.size) << "pitch " << r.pitch;
        EXPECT_EQ(out.front(), 0);
    }
    auto half = resample(ramp, 0.5f);
    // At half pitch output sample 3 reads position 1.5 of the ramp, midway between 10 and 20.
    EXPECT_EQ(half[3], 15) << "in between samples are interpolated";
    // A pitch of 0 would mean an endless sound; held at 0.1 it gives 1000 / 0.1 samples.
    EXPECT_EQ(resample(ramp, 0).size(), 10000u) << "pitch is kept at 0.1 or more";
}

TEST(synthesis, pcm_samples_are_full_scale_16_bit) {
    // The scale is 32767 on both sides, so -1 gives -32767 and not -32768. 0.5 gives 16383.5,
    // rounded to 16384, and 3 is clamped to full scale instead of wrapping round.
    EXPECT_EQ(to_pcm16({0, 1, -1, 0.5f, 3}),
              (std::vector<std::int16_t>{0, 32767, -32767, 16384, 32767}));
}

class sound_asset : public ::testing::Test {
protected:
    void SetUp() override {
        register_audio_components();
        // Clips are made at the backend's rate, so the backend is settled before a test loads one.
        audio::use_silent_backend();
    }
    test_media::asset_dir assets_;
};

TEST_F(sound_asset, loads_at_the_backend_rate_and_is_shared) {
    assets_.write("sounds/zap", R"({"waveform": "saw", "frequency": 880, "end_frequency": 110,
        "length": 0.3, "volume": 0.5, "envelope": {"attack": 0.01, "release": 0.1}})");
    log::capture cap;
    auto c = sound_clip::load("sounds/zap");
    ASSERT_TRUE(c);
    EXPECT_EQ(cap.count(log_level::error), 0);
    // A second load of the same path gives the same clip object, not an equal copy.
    EXPECT_EQ(sound_clip::load("sounds/zap"), c);
    EXPECT_EQ(c->path, "sounds/zap");
    EXPECT_EQ(c->sample_rate, audio::sample_rate());
    EXPECT_EQ(c->samples.size(), static_cast<std::size_t>(std::lround(0.3 * c->sample_rate)));
    EXPECT_NEAR(c->duration(), 0.3, 1e-4);
    // Pitch 2 halves the playing time; the stored samples stay as they are.
    EXPECT_NEAR(c->duration_at(2), 0.15, 1e-4);
    // Compared by magnitude, since the loudest sample may well be a negative one.
    auto loudest = std::max_element(c->samples.begin(), c->samples.end(),
                                    [](auto a, auto b) { return std::abs(a) < std::abs(b); });
    EXPECT_NEAR(std::abs(*loudest), 16384, 600) << "half volume";
}

TEST_F(sound_asset, a_fault_gives_one_error_with_the_location_and_the_sound_still_plays) {
    struct row {
        const char* text;
        const char* message;
    };
    // Each message gives the place of the fault as a path inside the JSON, down to nested keys
    // such as /envelope/hold. The test puts the file name in front.
    const row rows[] = {
        {R"({"waveform": "hum"})",
         ": /waveform: unknown waveform \"hum\" (one of: sine, square, triangle, saw, noise)"},
        {R"({"volume": 2})", ": /volume: \"volume\" must be from 0 to 1"},
        {R"({"length": "long"})", ": /length: expected a number, got a string"},
        {R"({"envelope": {"attack": 0.1, "hold": 1}})", ": /envelope/hold: unknown key \"hold\""},
        {R"({"pitch": 2})", ": /pitch: unknown key \"pitch\""},
    };
    int n = 0;
    for (const auto& r : rows) {
        // Each row gets a path of its own, because a path that was loaded before is not reported
        // on again.
        std::string path = "sounds/bad" + std::to_string(n++);
        assets_.write(path, r.text);
        log::capture cap;
        auto c = sound_clip::load(path);
        // Loading again must not repeat the error, so the count below stays at 1.
        sound_clip::load(path);
        // Fatal on failure, because the next line reads the first message.
        ASSERT_EQ(cap.count(log_level::error), 1) << r.text;
        EXPECT_EQ(cap.messages(log_level::error)[0], "assets/" + path + ".json" + r.message);
        ASSERT_TRUE(c);
        EXPECT_FALSE(c->samples.empty());
    }
    log::capture cap;
    // A bad field leaves a usable sound, but a file that is not an object at all gives no clip.
    assets_.write("sounds/list", "[]");
    EXPECT_FALSE(sound_clip::load("sounds/list"));
    EXPECT_EQ(
        cap.messages(log_level::error),
        std::vector<std::string>{"assets/sounds/list.json: expected a sound object, got an array"});
}

TEST_F(sound_asset, the_asset_check_reads_sounds) {
    assets_.write("sounds/ok", R"({"waveform": "noise", "length": 0.1})");
    assets_.write("sounds/loud", R"({"volume": 5})");
    log::capture cap;
    // Only the loud sound adds to the result; the good one adds nothing. The check finds both
    // files without either having been loaded here.
    EXPECT_EQ(assets::check_all(), 1);
    EXPECT_TRUE(cap.contains("assets/sounds/loud.json: /volume"));
}

}  // namespace
