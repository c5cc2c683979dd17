// The animation controller: states mapped to clips, and transitions on triggers, on parameter
// conditions and at the end of a clip.
#include "engine/anim/anim_controller.hpp"

#include <gtest/gtest.h>

#include <iostream>

#include "engine/anim/clip.hpp"
#include "engine/anim/clip_animation.hpp"
#include "engine/anim/register_anim.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/scene.hpp"
#include "engine/log/log.hpp"
#include "engine/media/anim_asset_dir.hpp"

using namespace engine;
using compare = anim_controller::compare;

namespace {

// Steps a scene frame by frame and checks which state an animation controller is in. Each clip
// holds x at a value of its own, so the object's position shows which clip is posing it, or how
// two are mixed. Tests fill in transitions first, then usually step once so that the controller
// starts, and after that set triggers or parameters that take effect in the next step. The last
// two tests load the same setup from JSON, one sound and one faulty.
constexpr double frame = 1.0 / 60;

// Two keys of equal value keep x constant for the whole clip. The path and property stay at their
// defaults, which drive x of the animated object itself.
std::shared_ptr<const clip> hold_x(float value, float length, bool loop) {
    auto c = std::make_shared<clip>();
    c->length = length;
    c->loop = loop;
    clip_curve x;
    x.keys = {{0, value}, {length, value}};
    c->curves.push_back(x);
    return c;
}

// With a fade of 0 the old clip stops in the same step as the switch, so tests can check
// is_playing right after one frame.
anim_controller::transition_def on_trigger(std::string from, std::string to, std::string trigger) {
    anim_controller::transition_def t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.trigger = std::move(trigger);
    t.fade = 0;
    return t;
}

// No trigger is set, so the comparison alone decides: the transition is taken when "speed" op
// value holds.
anim_controller::transition_def on_parameter(std::string from, std::string to, compare op,
                                             float value) {
    anim_controller::transition_def t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.parameter = "speed";
    t.op = op;
    t.value = value;
    t.fade = 0;
    return t;
}

// The pointers refer to an object and components that belong to the scene, and are valid as long
// as it keeps them.
class controller : public ::testing::Test {
protected:
    void SetUp() override {
        register_anim_components();
        figure = &world.create("figure");
        anim = &figure->add_component<clip_animation>();
        anim->add_clip("idle", hold_x(0, 1, true));
        anim->add_clip("walk", hold_x(1, 1, true));
        // The one clip here that ends: 0.5 s is 30 frames.
        anim->add_clip("shoot", hold_x(2, 0.5f, false));
        ctl = &figure->add_component<anim_controller>();
        // Each pair is a state's name, then the name of the clip it plays; here the two are equal.
        ctl->states = {{"idle", "idle"}, {"walk", "walk"}, {"shoot", "shoot"}};
        ctl->parameters = {{"speed", 0}};
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) world.step(frame);
    }
    // Reads 0 for idle, 1 for walk and 2 for shoot, with values between while two clips fade.
    float x() const { return figure->local_position().x; }

    scene world;
    object* figure = nullptr;
    clip_animation* anim = nullptr;
    anim_controller* ctl = nullptr;
};

TEST_F(controller, starts_in_its_initial_state_playing_that_clip) {
    // Set before the first step, because that step is when the controller starts and enters its
    // first state.
    ctl->initial_state = "walk";
    run(1);
    EXPECT_EQ(ctl->current_state(), "walk");
    EXPECT_TRUE(anim->is_playing("walk"));
    EXPECT_FLOAT_EQ(x(), 1);
}

TEST_F(controller, a_trigger_takes_its_transition_and_is_used_up) {
    ctl->transitions = {on_trigger("idle", "shoot", "fire")};
    run(1);
    EXPECT_EQ(ctl->current_state(), "idle") << "the first state when no initial one is named";
    ctl->set_trigger("fire");
    EXPECT_TRUE(ctl->is_trigger_set("fire"));
    run(1);
    EXPECT_EQ(ctl->current_state(), "shoot");
    EXPECT_TRUE(anim->is_playing("shoot"));
    EXPECT_FALSE(anim->is_playing("idle"));
    EXPECT_FALSE(ctl->is_trigger_set("fire"));
}

TEST_F(controller, a_trigger_waits_until_a_transition_uses_it_unless_reset) {
    // The transition leaves from walk while the controller sits in idle, so five frames pass
    // without using up the trigger.
    ctl->transitions = {on_trigger("walk", "shoot", "fire")};
    run(1);
    ctl->set_trigger("fire");
    run(5);
    EXPECT_EQ(ctl->current_state(), "idle");
    EXPECT_TRUE(ctl->is_trigger_set("fire")) << "no transition from idle uses it";

    ctl->reset_trigger("fire");
    EXPECT_FALSE(ctl->is_trigger_set("fire"));
    // Enters walk directly, the one state whose transition would consume "fire". Had the reset
    // left the trigger pending, the controller would now move on to shoot.
    ctl->go_to("walk");
    run(3);
    EXPECT_EQ(ctl->current_state(), "walk") << "a reset trigger is gone for good";
}

TEST_F(controller, parameter_conditions_choose_the_transition) {
    struct row {
        compare op;
        float value, speed;
        bool moves;
    };
    // The rows with speed equal to the value separate the strict comparisons from the others: 0.5
    // against 0.5 fails for greater and less but passes for greater_equal.
    const row rows[] = {
        {compare::greater, 0.5f, 1, true},
        {compare::greater, 0.5f, 0.5f, false},
        {compare::less, 0.5f, 0.2f, true},
        {compare::less, 0.5f, 0.5f, false},
        {compare::greater_equal, 0.5f, 0.5f, true},
        {compare::less_equal, 0.5f, 0.6f, false},
        {compare::equal, 2, 2, true},
        {compare::not_equal, 2, 2, false},
    };
    for (const auto& r : rows) {
        // Each row gets a fresh scene, since a controller already moved to walk would spoil the
        // next row.
        scene s;
        object& o = s.create("figure");
        auto& a = o.add_component<clip_animation>();
        a.add_clip("idle", hold_x(0, 1, true));
        a.add_clip("walk", hold_x(1, 1, true));
        auto& c = o.add_component<anim_controller>();
        c.states = {{"idle", "idle"}, {"walk", "walk"}};
        c.transitions = {on_parameter("idle", "walk", r.op, r.value)};
        // The parameter is not declared in this controller's list; setting it is enough for
        // conditions to see it.
        c.set_float("speed", r.speed);
        // A single step both starts the controller in idle and takes the transition if its
        // condition holds.
        s.step(frame);
        EXPECT_EQ(c.current_state() == "walk", r.moves)
            << "speed " << r.speed << " against " << r.value;
    }
}

TEST_F(controller, walks_and_stops_with_a_parameter_and_returns_when_a_clip_is_done) {
    auto back = on_parameter("shoot", "idle", compare::greater_equal, 0);
    // Clearing the parameter removes the comparison that the helper put in, so the end of the clip
    // is the sole condition left.
    back.parameter.clear();
    back.when_done = true;
    // The "*" lets the shot start from whichever state the controller is in.
    ctl->transitions = {on_parameter("idle", "walk", compare::greater, 0.1f),
                        on_parameter("walk", "idle", compare::less_equal, 0.1f),
                        on_trigger("*", "shoot", "fire"), back};
    run(1);
    ctl->set_float("speed", 1);
    EXPECT_FLOAT_EQ(ctl->get_float("speed"), 1);
    run(1);
    EXPECT_EQ(ctl->current_state(), "walk");
    run(10);
    EXPECT_EQ(ctl->current_state(), "walk") << "a holding condition does not restart the state";
    // The step that entered walk left its time at 0, and the ten after it add one frame each.
    // Re-entering the state while speed stays above 0.1 would have set the time back.
    EXPECT_NEAR(anim->time("walk"), 10 * frame, 1e-6);
    ctl->set_float("speed", 0);
    run(1);
    EXPECT_EQ(ctl->current_state(), "idle");

    ctl->set_trigger("fire");
    run(1);
    EXPECT_EQ(ctl->current_state(), "shoot");
    // Of the clip's 30 frames 28 have played, about 0.467 s, so it is not done yet; three more
    // make 31 and pass the end.
    run(28);
    EXPECT_EQ(ctl->current_state(), "shoot");
    run(3);  // the half-second clip has ended
    EXPECT_EQ(ctl->current_state(), "idle");
    EXPECT_TRUE(anim->is_playing("idle"));
}

TEST_F(controller, a_transition_cross_fades_over_its_fade_time) {
    auto t = on_trigger("idle", "walk", "go");
    t.fade = 0.5f;
    ctl->transitions = {t};
    run(1);
    ctl->set_trigger("go");
    run(16);  // the transition, then 15 frames of fading: a quarter of the fade
    // The 15 frames after the switch are 0.25 s, half of the 0.5 s fade, so x is 0 * 0.5 + 1 * 0.5
    // = 0.5.
    EXPECT_NEAR(x(), 0.5, 1e-3);
    EXPECT_TRUE(anim->is_playing("idle"));
    // That makes 31 frames of fading, just past the 30 that 0.5 s takes.
    run(16);
    EXPECT_FLOAT_EQ(x(), 1);
    EXPECT_FALSE(anim->is_playing("idle"));
}

TEST_F(controller, names_that_lead_nowhere_are_reported_when_it_starts) {
    ctl->states.push_back({"jump", "leap"});
    ctl->transitions = {on_trigger("fly", "idle", "x"), on_trigger("*", "swim", "y")};
    log::capture cap;
    run(1);
    // The order is part of the check: faults in states come before faults in transitions. None of
    // them keeps the controller from starting, as the state below shows.
    EXPECT_EQ(cap.messages(log_level::error),
              (std::vector<std::string>{
                  "state \"jump\" plays \"leap\", which the clip_animation does not have",
                  "a transition leaves from \"fly\", which is not a state",
                  "a transition goes to \"swim\", which is not a state"}));
    EXPECT_EQ(ctl->current_state(), "idle");
}

TEST(controller_asset, states_transitions_and_parameters_load_from_a_prefab) {
    register_anim_components();
    test_media::asset_dir dir;
    dir.write("clips/rest", R"({"length": 1, "loop": true,
        "curves": [{"property": "y", "keys": [[0, 0]]}]})");
    dir.write("clips/pop", R"({"length": 0.25,
        "curves": [{"property": "y", "keys": [[0, 1], [0.25, 2]]}]})");
    // The clips have no names here and go by their file names, "rest" and "pop". The way back from
    // "pop" has two conditions, the clip's end and the progress, and needs both.
    dir.write("ui/indicator", R"({"components": [
        {"type": "clip_animation", "clips": [{"clip": "clips/rest"}, {"clip": "clips/pop"}]},
        {"type": "anim_controller", "initial_state": "hidden",
         "parameters": [{"name": "progress", "value": 0.25}],
         "states": [{"name": "hidden", "clip": "rest"}, {"name": "pop"}],
         "transitions": [
            {"from": "hidden", "to": "pop", "trigger": "enter", "fade": 0},
            {"from": "pop", "to": "hidden", "parameter": "progress", "op": ">=", "value": 1,
             "when_done": true, "fade": 0}]}]})");
    log::capture cap;
    auto p = assets::load_prefab("ui/indicator");
    ASSERT_TRUE(p);
    EXPECT_EQ(cap.count(log_level::error), 0) << cap.entries().front().message;
    // The scene must exist before instantiate, which is not told where to put the object; stepping
    // this scene is what drives it.
    scene s;
    object& o = instantiate(*p);
    auto* c = o.get_component<anim_controller>();
    ASSERT_TRUE(c);
    EXPECT_FLOAT_EQ(c->get_float("progress"), 0.25f);
    s.step(frame);
    EXPECT_EQ(c->current_state(), "hidden");
    c->set_trigger("enter");
    s.step(frame);
    EXPECT_EQ(c->current_state(), "pop") << "a state's clip defaults to its own name";
    // Thirty frames are 0.5 s, twice the length of "pop", so the clip has surely ended and the
    // progress of 0.25 against 1 is what holds the state.
    for (int i = 0; i < 30; ++i) s.step(frame);
    EXPECT_EQ(c->current_state(), "pop") << "done, but the progress is short";
    c->set_float("progress", 1);
    // The clip ended many frames ago, and that still counts as done when the other condition comes
    // true.
    s.step(frame);
    EXPECT_EQ(c->current_state(), "hidden");
}

TEST(controller_asset, faults_in_transitions_name_their_location) {
    register_anim_components();
    test_media::asset_dir dir;
    // Each transition has one fault: an unknown comparison, a missing target, and a value with
    // nothing to compare it to. Loading goes on after each, so three errors come out in array
    // order.
    dir.write("ui/bad", R"({"components": [{"type": "anim_controller",
        "transitions": [{"to": "a", "op": "~", "parameter": "p"}, {"from": "a"},
                        {"to": "b", "value": 2}]}]})");
    log::capture cap;
    assets::load_prefab("ui/bad");
    EXPECT_EQ(cap.messages(log_level::error),
              (std::vector<std::string>{
                  "assets/ui/bad.json: /components/0/transitions/0/op: unknown comparison \"~\" "
                  "(one of: >, <, >=, <=, ==, !=)",
                  "assets/ui/bad.json: /components/0/transitions/1: needs \"to\"",
                  "assets/ui/bad.json: /components/0/transitions/2: \"op\" and \"value\" need a "
                  "\"parameter\""}));
}

}  // namespace
