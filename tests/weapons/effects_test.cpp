// Effects, mixers, triggers and effect scripts: which effects fire, what a trigger accepts
// and reports, and how camera rumbles add up and end.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "contracts/camera_shocker.hpp"
#include "engine/core/prefab.hpp"
#include "engine/log/log.hpp"
#include "game/king.hpp"
#include "units/trigger.hpp"
#include "weapons/effect_script.hpp"
#include "weapons_fixture.hpp"

using namespace game;
using weapons_test::json;
using weapons_test::weapons_world;

namespace {

// Builds an instant camera push along x. The tests share one scheme: clear
// CameraShocker::velocity(), fire something, then read x. Kicks add up, so sizes of 1, 10 and 100
// make the sum name the effects that fired: 101 means the first and third, 11 the first two.
// Effects that last, and sounds, need a started world and passing time, so their tests call
// start_world() first.
effect kick(float x) {
    effect e;
    e.name = effect_name::camera_shock;
    e.vars = {x, 0, 0};
    return e;
}

// The three vars are used differently here: the first two are the push and the third is how long
// it lasts in seconds. The push shows up in CameraShocker::overTimeVelocity(), apart from the
// velocity() that kicks change.
effect rumble(engine::vec2 v, float seconds) {
    effect e;
    e.name = effect_name::camera_shock_OverTime;
    e.vars = {v.x, v.y, seconds};
    return e;
}

// Sets no effect name, so it relies on a default-built effect being an audio one; target is the
// name of the sound to play.
effect sound(const std::string& name) {
    effect e;
    e.target = name;
    return e;
}

// Adds nothing to weapons_world; it gives these tests a suite name of their own.
class feedback : public weapons_world {};

}  // namespace

TEST_F(feedback, a_mixer_fires_the_effects_its_mode_picks) {
    struct row {
        mixer_mode mode;
        int count;
        float expected;  // kicks of 1, 10, 100... summed
    };
    // In these rows both index modes land on index 1, the kick of 10, so first_index with a single
    // effect has nothing there and expects 0. The rows with no effects check that an empty list is
    // accepted.
    const row rows[] = {
        {mixer_mode::all, 3, 111},         {mixer_mode::disabled, 3, 0},
        {mixer_mode::first_index, 1, 0},   {mixer_mode::first_index, 3, 10},
        {mixer_mode::second_index, 2, 10}, {mixer_mode::second_index, 0, 0},
        {mixer_mode::all, 0, 0},
    };
    for (const row& r : rows) {
        mixer m;
        m.mode = r.mode;
        for (int k = 0; k < r.count; ++k)
            m.effects.push_back(kick(std::pow(10.0f, static_cast<float>(k))));
        // The velocity is shared static state that kicks add to, so without this reset a row would
        // also see the sum of the rows before it.
        CameraShocker::velocity() = {};
        m.apply();
        EXPECT_FLOAT_EQ(CameraShocker::velocity().x, r.expected)
            << "mode " << static_cast<int>(r.mode) << " with " << r.count << " effects";
    }
}

TEST_F(feedback, a_random_mixer_fires_exactly_one_effect_and_reaches_each_in_time) {
    mixer m;
    m.mode = mixer_mode::random;
    for (int k = 0; k < 3; ++k) m.effects.push_back(kick(std::pow(10.0f, static_cast<float>(k))));
    std::set<float> seen;
    // With even odds, the chance that 60 draws miss one of the three effects is about 3 *
    // (2/3)^60, or 8e-11, so the size check on the set does not fail by bad luck in practice.
    for (int n = 0; n < 60; ++n) {
        CameraShocker::velocity() = {};
        m.apply();
        float v = CameraShocker::velocity().x;
        // Firing none would give 0 and firing two would give a sum such as 11, so these three
        // values prove a single pick. Exact comparison works because 1, 10 and 100 are exact in a
        // float.
        EXPECT_TRUE(v == 1 || v == 10 || v == 100) << v;
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 3u);
    mixer empty;
    empty.mode = mixer_mode::random;
    empty.apply();  // nothing to pick, nothing happens
}

TEST_F(feedback, apply_all_fires_the_mixers_of_a_name_and_an_empty_name_fires_all) {
    // Two of the three mixers share the name "start", so a lookup that stopped at the first match
    // would give 1 instead of 1 + 100 = 101. The unknown name "lose" must fire nothing, and must
    // not be treated like the empty name.
    std::vector<mixer> mixers(3);
    mixers[0].name = "start";
    mixers[0].effects = {kick(1)};
    mixers[1].name = "win";
    mixers[1].effects = {kick(10)};
    mixers[2].name = "start";
    mixers[2].effects = {kick(100)};
    CameraShocker::velocity() = {};
    mixer::apply_all(mixers, "start");
    EXPECT_FLOAT_EQ(CameraShocker::velocity().x, 101);
    CameraShocker::velocity() = {};
    mixer::apply_all(mixers, "");
    EXPECT_FLOAT_EQ(CameraShocker::velocity().x, 111);
    CameraShocker::velocity() = {};
    mixer::apply_all(mixers, "lose");
    EXPECT_FLOAT_EQ(CameraShocker::velocity().x, 0);
}

TEST_F(feedback, an_audio_effect_plays_its_pooled_sound_and_a_missing_one_is_logged) {
    // The list names the sounds the world has in its pool. "bang" is left out on purpose, so that
    // playing it takes the logged path.
    start_world({"boom"});
    sound("boom").apply();
    EXPECT_EQ(plays("boom"), 1);
    engine::log::capture cap;
    sound("bang").apply();
    EXPECT_TRUE(cap.contains("no bang"));
}

// On a clock that starts with a, a runs from 0 to 0.5 s and b from 0.25 to 0.75 s. The checks fall
// at 0, 0.25, 0.6 and 0.9 s. At 0.6 s the sum must still hold b's {0, 2}, which would be lost if a
// ending rumble zeroed the total instead of subtracting its own push.
TEST_F(feedback, overlapping_rumbles_add_up_and_each_takes_back_its_own_share) {
    start_world();
    effect a = rumble({1, 0}, 0.5f), b = rumble({0, 2}, 0.5f);
    a.apply();
    EXPECT_EQ(CameraShocker::overTimeVelocity(), (engine::vec2{1, 0}));
    EXPECT_TRUE(a.currentoverTime.running());
    seconds(0.25);
    b.apply();
    EXPECT_EQ(CameraShocker::overTimeVelocity(), (engine::vec2{1, 2}));
    seconds(0.35);  // a is over, b is not
    EXPECT_EQ(CameraShocker::overTimeVelocity(), (engine::vec2{0, 2}));
    EXPECT_FALSE(a.currentoverTime.running());
    seconds(0.3);
    EXPECT_EQ(CameraShocker::overTimeVelocity(), (engine::vec2{0, 0}));
}

// The runs span 0 to 0.5 s and 0.2 to 0.7 s, and the later checks fall at 0.45, 0.55 and 0.75 s.
// Applying an effect again must neither cancel nor restart the run already going, although both
// come from the same effect object.
TEST_F(feedback, the_same_rumble_started_twice_runs_both_at_their_own_pace) {
    start_world();
    effect a = rumble({1, 0}, 0.5f);
    a.apply();
    seconds(0.2);
    a.apply();
    EXPECT_EQ(CameraShocker::overTimeVelocity(), (engine::vec2{2, 0}));
    // The first run is not hurried: it ends 0.5 s after it began, the second 0.5 s after it.
    seconds(0.25);
    // At 0.45 s both pushes still count; had the second start cut the first one short, x would
    // already be 1.
    EXPECT_EQ(CameraShocker::overTimeVelocity(), (engine::vec2{2, 0}));
    seconds(0.1);
    EXPECT_EQ(CameraShocker::overTimeVelocity(), (engine::vec2{1, 0}));
    seconds(0.2);
    EXPECT_EQ(CameraShocker::overTimeVelocity(), (engine::vec2{0, 0}));
}

TEST_F(feedback, a_new_level_ends_a_rumble_at_once) {
    start_world();
    // 100 seconds is far longer than the test runs, so the push can vanish only because of the
    // level change.
    effect a = rumble({3, 1}, 100);
    a.apply();
    frames(2);
    EXPECT_EQ(CameraShocker::overTimeVelocity(), (engine::vec2{3, 1}));
    // A changed level id is the whole signal: nothing stops the rumble directly, and it has to
    // notice the new id and take its push back within one frame.
    king::currentGlobalLevelID() += 1;
    frames(1);
    EXPECT_EQ(CameraShocker::overTimeVelocity(), (engine::vec2{0, 0}));
}

TEST_F(feedback, a_trigger_goes_quiet_after_max_collisions_until_reset) {
    start_world({"tick"});
    engine::object& o = scene->create("sensor");
    auto& listener = o.add_component<weapons_test::trigger_listener>();
    auto& t = o.add_component<trigger>();
    // Reports go to the object set here; the listener notes the counter value it is handed with
    // each one.
    t.reciever = &listener;
    t.max_collisions = 1;
    t.play_audio = {"tick"};
    t.effect_mixer.effects = {kick(1)};
    t.effect_mixer2.effects = {kick(10)};
    CameraShocker::velocity() = {};
    t.act();
    // The limit of 1 is already used up, so this act must be dropped whole: no report, no sound
    // and no kick. Both mixers fire on an accepted act, giving 1 + 10 = 11, where a second one
    // would make 22.
    t.act();
    EXPECT_EQ(listener.counters, (std::vector<int>{1}));
    EXPECT_TRUE(t.is_col());
    EXPECT_EQ(plays("tick"), 1);
    EXPECT_FLOAT_EQ(CameraShocker::velocity().x, 11);
    t.resetCounterOnly();
    EXPECT_FALSE(t.is_col());
    t.act();
    // The act before this used up the limit again, so the next one is heard only because reset()
    // clears the count too. Each reopening starts counting afresh, which is why the listener has
    // 1, 1, 1 and not 1, 2, 3.
    t.reset();
    t.act();
    EXPECT_EQ(listener.counters, (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(plays("tick"), 3);
}

TEST_F(feedback, a_trigger_plays_every_name_or_one_at_random_and_skips_empty_names) {
    start_world({"a", "b"});
    engine::object& o = scene->create("sensor");
    auto& t = o.add_component<trigger>();
    engine::log::capture cap;
    t.act();  // the initial list holds only an empty name
    EXPECT_EQ(cap.count(engine::log_level::error), 0);
    EXPECT_TRUE(weapons_test::counted_sound::plays().empty());
    // The trigger still has its initial mode here, which plays the whole list; the empty entry in
    // the middle must be passed over without ending the walk or logging an error.
    t.play_audio = {"a", "", "b"};
    t.act();
    EXPECT_EQ(plays("a"), 1);
    EXPECT_EQ(plays("b"), 1);
    t.mode = mixer_mode::random;
    for (int k = 0; k < 30; ++k) t.act();
    // Each sound was already played once by the act before the random ones, so more than 1 means
    // that the random mode picked it too.
    EXPECT_GT(plays("a"), 1);
    EXPECT_GT(plays("b"), 1);
    // 2 + 30 would be the total if each random act had made a sound. A lower total shows that the
    // empty entry was drawn as well; with even odds, 30 draws miss it about 5 times in a million.
    EXPECT_LT(plays("a") + plays("b"), 2 + 30);  // the empty entry played nothing
    EXPECT_EQ(cap.count(engine::log_level::error), 0);
}

TEST_F(feedback, a_trigger_sends_its_bound_calls) {
    start_world();
    engine::object& a = scene->create("a");
    engine::object& b = scene->create("b");
    auto& la = a.add_component<weapons_test::trigger_listener>();
    auto& lb = b.add_component<weapons_test::trigger_listener>();
    auto& t = scene->create("sensor").add_component<trigger>();
    // Objects and messages are paired by index. There are two objects but one message, so a gets
    // "open_gate" and b, with no entry of its own, gets the fallback "call".
    t.call = {&a, &b};
    t.call_message = {"open_gate"};
    t.act();
    EXPECT_EQ(la.calls, (std::vector<std::string>{"open_gate"}));
    EXPECT_EQ(lb.calls, (std::vector<std::string>{"call"}));
}

TEST_F(feedback, a_trigger_hears_overlaps_and_solid_contacts_of_its_body) {
    start_world();
    land(-5);
    // Builds two falling bodies that differ in the sensor flag and in x; the 3 units between them
    // keep them from touching each other instead of the ground.
    auto make = [&](bool sensor, float x) -> trigger& {
        engine::object& o = scene->create("falling");
        o.set_position(engine::vec2{x, 0});
        o.add_component<engine::rigidbody>();
        o.add_component<engine::circle_collider>().set_trigger(sensor);
        auto& listener = o.add_component<weapons_test::trigger_listener>();
        auto& t = o.add_component<trigger>();
        t.reciever = &listener;
        return t;
    };
    trigger& overlap = make(true, 0);
    trigger& solid = make(false, 3);
    seconds(1.5);
    // A sensor contact fills in collider and leaves collision empty, while a solid contact carries
    // a collision with its normal. Code that handles a trigger must therefore check which of the
    // two is set.
    EXPECT_EQ(overlap.counter, 1);
    ASSERT_TRUE(overlap.collider);
    EXPECT_EQ(overlap.collider->owner().name(), "#land");
    EXPECT_FALSE(overlap.collision.has_value());
    EXPECT_EQ(solid.counter, 1);
    ASSERT_TRUE(solid.collision.has_value());
    EXPECT_EQ(solid.collision->other->owner().name(), "#land");
    // The normal points up, from the ground towards the body that landed on it.
    EXPECT_GT(solid.collision->normal.y, 0.9f);
}

TEST_F(feedback, an_effect_script_fires_start_when_created_and_names_on_request) {
    start_world();
    engine::object& o = scene->create("fx");
    // Creation fires "start", so the object is kept inactive until its mixers are filled in;
    // otherwise the script could start with an empty list.
    o.set_active(false);
    auto& s = o.add_component<effect_script>();
    s.mixers.resize(2);
    s.mixers[0].name = "start";
    s.mixers[0].effects = {kick(1)};
    s.mixers[1].name = "win";
    s.mixers[1].effects = {kick(10)};
    CameraShocker::velocity() = {};
    o.set_active(true);
    EXPECT_FLOAT_EQ(CameraShocker::velocity().x, 1);
    // The velocity is not cleared between the steps: "start" gives 1, "win" adds 10 to make 11,
    // and the empty name then fires both for another 11, making 22.
    o.send_message("effect", std::string("win"));
    EXPECT_FLOAT_EQ(CameraShocker::velocity().x, 11);
    s.effect("");
    EXPECT_FLOAT_EQ(CameraShocker::velocity().x, 22);
}

TEST_F(feedback, mixers_and_triggers_read_from_assets_and_faults_are_located) {
    assets.write(
        "fx/t",
        {{"name", "t"},
         {"components",
          json::array(
              {{{"type", "trigger"},
                {"max_collisions", 2},
                {"mode", "random"},
                {"play_audio", {"x", "y"}},
                {"effect_mixer",
                 {{"name", "m"},
                  {"mode", "second_index"},
                  {"effects", json::array({{{"name", "camera_shock"}, {"vars", {1, 2, 0}}},
                                           {{"name", "audio"}, {"target", "hit"}}})}}}}})}});
    engine::log::capture cap;
    auto p = engine::assets::load_prefab("fx/t");
    ASSERT_TRUE(p);
    // A clean load must log no errors, so the names used in the asset for modes and effects have
    // to be ones the reader knows.
    EXPECT_EQ(cap.count(engine::log_level::error), 0);
    auto* t = p->root().get_component<trigger>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->max_collisions, 2);
    EXPECT_EQ(t->mode, mixer_mode::random);
    EXPECT_EQ(t->effect_mixer.mode, mixer_mode::second_index);
    ASSERT_EQ(t->effect_mixer.effects.size(), 2u);
    EXPECT_EQ(t->effect_mixer.effects[0].name, effect_name::camera_shock);
    EXPECT_EQ(t->effect_mixer.effects[1].target, "hit");

    // Holds two unknown names at different depths, a mixer mode and an effect name. Both must be
    // reported, so reading has to go on after the first fault.
    assets.write(
        "fx/bad",
        {{"name", "bad"},
         {"components",
          json::array(
              {{{"type", "effect_script"},
                {"mixers", json::array({{{"mode", "loud"},
                                         {"effects", json::array({{{"name", "shake"}}})}}})}}})}});
    cap.clear();
    engine::assets::load_prefab("fx/bad");
    auto errors = cap.messages(engine::log_level::error);
    // Stops the test here if the count is off, since the checks below index both entries. They
    // also fix the order: the mixer's mode is reported before its effects. Each message carries
    // the path to the bad value, with list positions counted from 0.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("/components/0/mixers/0/mode"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("/components/0/mixers/0/effects/0/name"), std::string::npos)
        << errors[1];
}
