// Pooled sounds: copies capped per sound, given back when their clip has run and reused, the
// player's sound settings respected, and the music following the game.
#include "pool/audio_object.hpp"

#include <gtest/gtest.h>

#include "engine/assets/assets.hpp"
#include "engine/audio/audio.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/log/log.hpp"
#include "engine/time/clock.hpp"
#include "game/game_fixture.hpp"
#include "pool/music.hpp"
#include "pool/sound_settings.hpp"

using namespace game;
using game_test::json;

namespace {

// Tests of pooled sounds and the game's music on a silent audio backend, with time moved by
// stepping the scene. build() makes a pool manager with one template per sound, and play() asks
// the pool for a copy by the template's name and gets null once the sound's limit is reached. A
// copy plays until its time is over, then goes back under the manager and can be handed out again.
// The other tests cover the stored sound settings, the music component and the asset check on
// sound templates.
class pooled_sound : public ::testing::Test {
protected:
    void SetUp() override {
        game_test::register_test_kinds();
        current_game.start();
        // A store left open by an earlier test would bring its sound settings along.
        engine::prefs::global().close();
        engine::audio::use_silent_backend();
        // A 2-second tone and a missing clip.
        assets.write("sounds/two", {{"waveform", "sine"}, {"length", 2}});
        assets.write("sounds/short", {{"waveform", "sine"}, {"length", 0.1}});
    }
    void TearDown() override {
        // The scene goes first, so its objects are destroyed while the game state still stands.
        s.reset();
        current_game.stop();
    }

    // The manager with one template per entry, woken as a loaded scene wakes it.
    struct sound {
        const char* name;
        const char* clip;
        int max_count = 3;
        float pitch = 1;
        float play_length = 1;
    };
    void build(std::initializer_list<sound> sounds) {
        s = std::make_unique<engine::scene>();
        manager = &s->create("pool manager");
        // Kept inactive while the templates are added, so nothing wakes half built. Switching it
        // on at the end wakes the pool with all its templates and their fields in place.
        manager->set_active(false);
        for (const sound& d : sounds) {
            engine::object& t = s->create(d.name, manager);
            auto& src = t.add_component<engine::audio_source>();
            // With no name given the source keeps no clip, which is the case the mute sound tests.
            if (*d.clip) src.clip = engine::asset_path{d.clip};
            src.pitch = d.pitch;
            src.volume = 0.8f;
            auto& a = t.add_component<audio_object>();
            a.max_count = d.max_count;
            a.playLength = d.play_length;
        }
        manager->add_component<pool>();
        manager->set_active(true);
    }
    void seconds(double t) {
        // Adding 0.5 rounds to the nearest whole step, so 0.1 seconds are 6 steps.
        for (int k = 0, n = static_cast<int>(t * 60 + 0.5); k < n; ++k) s->step(1.0 / 60);
    }
    static audio_object* play(const char* name) {
        // Gives null both when the pool hands out nothing and when what it hands out is not an
        // audio_object.
        return dynamic_cast<audio_object*>(pool::use(name));
    }

    game_test::asset_dir assets;
    game_test::test_game current_game;
    std::unique_ptr<engine::scene> s;
    engine::object* manager = nullptr;
};

TEST_F(pooled_sound, four_requests_in_one_frame_start_three_copies) {
    build({{"hit", "sounds/two"}});
    // The elements of a braced list are evaluated from left to right, so the request over the
    // limit of 3 is surely the last one.
    audio_object* got[4] = {play("hit"), play("hit"), play("hit"), play("hit")};
    for (int k = 0; k < 3; ++k) {
        ASSERT_NE(got[k], nullptr) << k;
        EXPECT_TRUE(got[k]->component->is_playing()) << k;
    }
    EXPECT_EQ(got[3], nullptr);
    // Requests are counted whether or not they succeed: 4 asked for are 3 played and 1 refused.
    EXPECT_EQ(sound_report::requested()["hit"], 4);
    EXPECT_EQ(sound_report::played()["hit"], 3);
    EXPECT_EQ(sound_report::refused()["hit"], 1);
}

TEST_F(pooled_sound, a_copy_goes_back_after_its_clip_at_its_pitch_times_the_play_length) {
    struct {
        float pitch, play_length;
        double expected;
    } cases[] = {{2, 1, 1.0}, {2, 0.5f, 0.5}, {1, 1, 2.0}};
    for (auto& c : cases) {
        build({{"tone", "sounds/two", 3, c.pitch, c.play_length}});
        audio_object* a = play("tone");
        ASSERT_NE(a, nullptr);
        EXPECT_NEAR(a->length(), c.expected, 1e-3);
        // Checked 0.05 seconds before the end and about as long after it, which leaves a few steps
        // of room on each side for the rounding to whole frames.
        seconds(c.expected - 0.05);
        EXPECT_TRUE(a->is_active) << c.pitch << " " << c.play_length;
        seconds(0.1);
        EXPECT_FALSE(a->is_active) << c.pitch << " " << c.play_length;
        EXPECT_EQ(a->owner().parent(), manager);
        EXPECT_FALSE(a->component->is_playing()) << "given back, it is silent";
    }
}

TEST_F(pooled_sound, copies_are_reused_so_endless_bursts_never_grow_the_pool) {
    // The clip lasts 0.1 seconds and each burst is followed by 0.2, so all copies are back before
    // the next burst asks for them.
    build({{"hit", "sounds/short"}});
    std::size_t roots = 0;
    for (int burst = 0; burst < 50; ++burst) {
        for (int k = 0; k < 5; ++k) play("hit");
        seconds(0.2);
        // Measured after the first burst, when the copies already exist. From then on the number
        // must not change.
        if (burst == 0) roots = s->roots().size();
    }
    // After 250 requests the pool still holds only the 3 copies its limit allows.
    EXPECT_EQ(pool::sources()[0]->embed.size(), 3u);
    EXPECT_EQ(s->roots().size(), roots) << "copies handed back leave the scene root";
    pool_census census = pool_census::now();
    EXPECT_EQ(census.copies, 3);
    EXPECT_EQ(census.handed_out, 0);
    EXPECT_EQ(census.limit, 3);
}

TEST_F(pooled_sound, a_sound_without_a_clip_goes_back_in_the_frame_it_was_asked_for) {
    build({{"mute", ""}});
    // The caller still gets a copy, not null, but one that has already been given back. A returned
    // pointer therefore does not mean that a sound is playing.
    audio_object* a = play("mute");
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->is_active);
    EXPECT_EQ(sound_report::refused()["mute"], 1);
}

TEST_F(pooled_sound, sound_switched_off_plays_nothing_and_the_volume_scales_what_plays) {
    build({{"hit", "sounds/two"}});
    sound_settings::set_sound_on(false);
    audio_object* a = play("hit");
    ASSERT_NE(a, nullptr);
    // The copy goes straight back, and the request is not counted as played.
    EXPECT_FALSE(a->is_active);
    EXPECT_EQ(sound_report::played()["hit"], 0);

    sound_settings::set_sound_on(true);
    sound_settings::set_sound_volume(50);
    a = play("hit");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->component->is_playing());
    // The template's volume of 0.8 times the setting of 50 out of 100 gives 0.4.
    EXPECT_FLOAT_EQ(a->component->volume, 0.4f);
}

TEST_F(pooled_sound, while_paused_a_playing_copy_keeps_quiet_and_stays_out) {
    build({{"tone", "sounds/two"}});
    audio_object* a = play("tone");
    s->step(1.0 / 60);
    engine::time::set_scale(0);
    // Longer than the clip, so a copy timed without regard to the time scale would be given back
    // here.
    seconds(3);
    EXPECT_TRUE(a->is_active);
    // The pause sets the volume to 0 and keeps the copy out, so the sound can go on afterwards at
    // its old volume.
    EXPECT_FLOAT_EQ(a->component->volume, 0);
    engine::time::set_scale(1);
    s->step(1.0 / 60);
    EXPECT_FLOAT_EQ(a->component->volume, 0.8f);
    // The paused seconds do not count, so the copy still needs nearly its full 2 seconds before it
    // goes back.
    seconds(2.1);
    EXPECT_FALSE(a->is_active);
}

TEST(sound_settings_store, settings_survive_a_restart_and_keep_out_of_the_progress_keys) {
    auto dir =
        std::filesystem::temp_directory_path() / ("arrowkeep-sound-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    auto& p = engine::prefs::global();
    ASSERT_TRUE(p.open(dir / "prefs.sqlite"));
    sound_settings::reset();
    EXPECT_TRUE(sound_settings::sound_on()) << "on until the player says otherwise";
    sound_settings::set_music_on(false);
    sound_settings::set_sound_volume(130);
    // Volumes above 100 are cut to 100, so 130 does not make sounds louder than their templates.
    EXPECT_EQ(sound_settings::sound_volume(), 100);
    sound_settings::set_sound_volume(30);
    p.close();
    // Forgets the values held in memory, so what is read after the file is opened again must come
    // from the file.
    sound_settings::reset();
    ASSERT_TRUE(p.open(dir / "prefs.sqlite"));
    EXPECT_FALSE(sound_settings::music_on());
    EXPECT_EQ(sound_settings::sound_volume(), 30);
    // Switched off, music has a gain of 0 whatever its volume. The sound gain is the volume as a
    // share: 30 becomes 0.3.
    EXPECT_FLOAT_EQ(sound_settings::music_gain(), 0);
    EXPECT_FLOAT_EQ(sound_settings::sound_gain(), 0.3f);
    for (const char* k : {"gaegoepipg", "fakufeo", "iekov"}) EXPECT_FALSE(p.has(k)) << k;
    p.close();
    sound_settings::reset();
    std::filesystem::remove_all(dir);
}

TEST_F(pooled_sound, the_music_follows_the_game_the_settings_the_pause_and_the_ads) {
    assets.write("sounds/menu", {{"waveform", "sine"}, {"length", 1}});
    assets.write("sounds/battle", {{"waveform", "square"}, {"length", 1}});
    s = std::make_unique<engine::scene>();
    engine::object& o = s->create("music", nullptr);
    // Inactive until the clips and the volume are set, so the component wakes with its fields
    // filled in.
    o.set_active(false);
    o.add_component<engine::audio_source>();
    auto& m = o.add_component<music>();
    m.menu = {"sounds/menu"};
    m.battle = {"sounds/battle"};
    m.volume = 0.5f;
    o.set_active(true);
    auto* src = o.get_component<engine::audio_source>();
    s->step(1.0 / 60);
    EXPECT_EQ(src->clip.path, "sounds/menu");
    EXPECT_TRUE(src->is_playing());
    EXPECT_TRUE(src->loop);
    // The component's own volume of 0.5 is multiplied by a gain of 0.7, which gives 0.35.
    EXPECT_FLOAT_EQ(src->volume, 0.5f * 0.7f);

    // The component looks at the game's state on each step, so one step is enough to change the
    // clip.
    king::isGame() = true;
    s->step(1.0 / 60);
    EXPECT_EQ(src->clip.path, "sounds/battle");

    music::duck(true);
    s->step(1.0 / 60);
    // Ducking multiplies the usual volume by duck_level and does not replace it, so the two
    // factors before it still count.
    EXPECT_FLOAT_EQ(src->volume, 0.5f * 0.7f * m.duck_level);
    music::duck(false);

    king::isPause() = true;
    s->step(1.0 / 60);
    // A pause only silences the music, whereas switching it off in the settings, below, stops the
    // source.
    EXPECT_FLOAT_EQ(src->volume, 0);
    king::isPause() = false;

    sound_settings::set_music_on(false);
    s->step(1.0 / 60);
    EXPECT_FALSE(src->is_playing());
    sound_settings::set_music_on(true);
    s->step(1.0 / 60);
    EXPECT_TRUE(src->is_playing());
}

// A sound template that is a plain pooled object plays on start and is never given back, so
// the asset check refuses it, in the file and at the place it is written: in a prefab, in a
// scene's own pool manager, and among the templates a scene adds to the one it extends.
TEST_F(pooled_sound, the_asset_check_refuses_a_sound_template_that_is_not_a_pooled_sound) {
    // Builds a template that has a sound source, with the given kind as its other component, so
    // the kind alone decides whether it passes.
    auto template_of = [](const char* name, const char* kind) {
        return json{
            {"name", name},
            {"components", json::array({{{"type", kind}},
                                        {{"type", "audio_source"}, {"clip", "sounds/short"}}})}};
    };
    // Of the three children only plain is at fault. The silent one is a plain pooled object too,
    // but it has no audio_source and so does not count as a sound.
    json written = {
        {"name", "pool manager"},
        {"components", json::array({{{"type", "pool"}}})},
        {"children",
         json::array({template_of("good", "audio_object"),
                      template_of("plain", "pool"),
                      {{"name", "silent"}, {"components", json::array({{{"type", "pool"}}})}}})}};
    assets.write("prefabs/pool_manager", written);
    // The same manager, now written inside another object of a scene, so the check has to search
    // below the top level and report the whole path.
    assets.write(
        "scenes/own",
        {{"objects", json::array({{{"name", "world"}},
                                  {{"name", "holder"}, {"children", json::array({written})}}})}});
    // This scene extends the prefab and adds one template. The index in the message counts within
    // the scene's own list, so the added one is child 0.
    assets.write(
        "scenes/extended",
        {{"objects", json::array({{{"extends", "prefabs/pool_manager"},
                                   {"name", "pool manager"},
                                   {"children", json::array({template_of("added", "pool")})}}})}});
    engine::log::capture cap;
    engine::assets::check_all();
    const auto errors = cap.messages(engine::log_level::error);
    // Begins with the quote that closes the template's name, so each expected text matches the
    // full name and not just its beginning.
    const std::string needs = "\" needs an audio_object";
    for (const char* expected :
         {"assets/prefabs/pool_manager.json: /children/1: the sound template \"plain",
          "assets/scenes/own.json: /objects/1/children/0/children/1: the sound template \"plain",
          "assets/scenes/extended.json: /objects/0/children/0: the sound template \"added"})
        EXPECT_TRUE(cap.contains(std::string(expected) + needs)) << expected;
    int refused = 0;
    // Adds 1 for each error with this text, so errors of other kinds do not disturb the count.
    for (const auto& m : errors) refused += m.find(needs) != std::string::npos;
    // One for plain in the prefab, one for it in the first scene and one for the added template.
    // The plain one that the second scene inherits is not reported again there.
    EXPECT_EQ(refused, 3) << "the good and the silent templates pass, and each fault is told once";
}

}  // namespace
