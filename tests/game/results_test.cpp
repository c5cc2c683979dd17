// What contacts cause waits for the end of the step's contacts: the results queue, the check
// that keeps the screens, the saved progress and the sound out of contact handling, and whole
// levels played with that check counting.
#include "contracts/results.hpp"

#include <string>
#include <vector>

#include "contracts/feel.hpp"
#include "engine/audio/audio.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/physics/contacts.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/time/routine.hpp"
#include "game/progress_store.hpp"
#include "game_fixture.hpp"
#include "shipped_level.hpp"
#include "support/counted_checks.hpp"

namespace game_test {
namespace {

using game::results;

using test_support::counted_checks;

std::vector<std::string>& order() {
    static std::vector<std::string> said;
    return said;
}

// Runs what it is given on every solid contact it is told of.
struct on_contact : engine::component, engine::contact_listener {
    std::function<void(on_contact&)> act;
    void on_collision_enter(const engine::collision&) override {
        if (act) act(*this);
    }
};

// Says when its fixed update, its routine's fixed steps and its frames come.
struct step_watch : engine::behaviour {
    void on_start() override { start_routine(each_fixed_step()); }
    void on_fixed_update() override { order().push_back("fixed update"); }
    void on_update() override { order().push_back("frame"); }
    engine::routine each_fixed_step() {
        for (;;) {
            co_await engine::next_fixed_step();
            order().push_back("routine");
        }
    }
};

class results_queue : public ::testing::Test {
protected:
    void SetUp() override {
        register_test_kinds();
        current_game.start();
        engine::prefs::global().close();
        engine::audio::use_silent_backend();
        order().clear();
        s = std::make_unique<engine::scene>();
        world = std::make_unique<engine::physics_world>(*s);
        engine::object& ground = s->create("ground");
        ground.set_position(engine::vec2{0, -0.5f});
        ground.add_component<engine::box_collider>().set_size({40, 1});
        s->create("watch").add_component<step_watch>();
        s->step(s->clock().fixed_delta);  // the watch starts
        order().clear();
    }
    void TearDown() override {
        world.reset();
        s.reset();
        current_game.stop();
    }

    // A crate already touching the ground, so it is told of its contact in the next step.
    on_contact& crate(const std::string& name, float x) {
        engine::object& o = s->create(name);
        o.set_position(engine::vec2{x, 0.45f});
        o.add_component<engine::rigidbody>();
        o.add_component<engine::box_collider>().set_size({1, 1});
        return o.add_component<on_contact>();
    }
    void one_step() { s->step(s->clock().fixed_delta); }

    test_game current_game;  // made before the scene and gone after it
    std::unique_ptr<engine::scene> s;
    std::unique_ptr<engine::physics_world> world;
};

TEST_F(results_queue, outside_contacts_a_result_happens_at_once) {
    int ran = 0;
    results::post([&] { ++ran; });
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(results::waiting(), 0u);
    EXPECT_EQ(results::hand_out(), 0u);
    EXPECT_EQ(ran, 1);
}

TEST_F(results_queue, contacts_results_wait_for_every_contact_of_the_step_and_come_once_in_order) {
    std::vector<std::size_t> waiting_when_told;
    for (int k = 0; k < 3; ++k)
        crate("crate" + std::to_string(k), static_cast<float>(k) * 3 - 3).act = [&](on_contact& c) {
            const std::string name = c.owner().name();
            order().push_back("told " + name);
            results::post([name] {
                order().push_back("result " + name);
                // Handed out, a result is outside the contacts: what it asks for in turn
                // happens at once, inside it.
                results::post([name] { order().push_back("then " + name); });
            });
            waiting_when_told.push_back(results::waiting());
        };
    one_step();

    ASSERT_EQ(order().size(), 12u) << ::testing::PrintToString(order());
    EXPECT_EQ(order().front(), "fixed update");
    std::vector<std::string> told(order().begin() + 1, order().begin() + 4);
    for (std::size_t k = 0; k < 3; ++k) {
        ASSERT_EQ(told[k].rfind("told ", 0), 0u) << told[k];
        const std::string name = told[k].substr(5);
        EXPECT_EQ(order()[4 + 2 * k], "result " + name);
        EXPECT_EQ(order()[5 + 2 * k], "then " + name);
    }
    EXPECT_EQ(order()[10], "routine") << "the step's routines see every result";
    EXPECT_EQ(order()[11], "frame");
    EXPECT_EQ(waiting_when_told, (std::vector<std::size_t>{1, 2, 3}));
    EXPECT_EQ(results::waiting(), 0u);

    order().clear();
    one_step();  // the crates rest: nothing told, nothing handed out again
    EXPECT_EQ(order(), (std::vector<std::string>{"fixed update", "routine", "frame"}));
}

// What must never be reached from inside contact handling, and how often it has happened.
struct guarded {
    const char* what;  // as the failed check names it
    std::function<void()> act;
    std::function<int()> count;
};

std::vector<guarded> guarded_paths(engine::scene& s) {
    engine::object& manager = s.create("pool manager");
    manager.set_active(false);
    engine::object& hit = s.create("hit", &manager);
    hit.add_component<engine::audio_source>();
    hit.add_component<game::audio_object>();
    manager.add_component<game::pool>();
    manager.set_active(true);
    auto& status = s.create("status").add_component<test_form>();
    status.kind = static_cast<int>(game::screen::form_status);
    engine::handle<test_form> shown(&status);
    return {
        {"the sound \"hit\" requested", [] { game::pool::use("hit"); },
         [] { return game::sound_report::requested()["hit"]; }},
        {"screens: refresh", [] { test_screens::instance().refresh(game::screen::form_status); },
         [shown] { return shown->refreshes; }},
        {"the saved progress written",
         [] {
             game::progress_store().set("results_test",
                                        engine::prefs::global().get("results_test") + 1);
         },
         [] { return engine::prefs::global().get("results_test"); }},
    };
}

TEST_F(results_queue,
       the_sound_the_screens_and_the_saved_progress_fail_the_check_inside_a_contact) {
    for (const guarded& g : guarded_paths(*s)) {
        SCOPED_TRACE(g.what);
        counted_checks checks;
        const int before = g.count();
        g.act();
        EXPECT_EQ(g.count(), before + 1);
        EXPECT_TRUE(checks.seen().empty()) << "outside contacts it is fine\n" << checks.all();

        crate("direct", 0).act = [&](on_contact&) { g.act(); };
        one_step();
        EXPECT_EQ(g.count(), before + 2) << "a build that carries on still does it";
        ASSERT_EQ(checks.seen().size(), 1u) << checks.all();
        EXPECT_NE(checks.seen()[0].find(g.what), std::string::npos) << checks.all();
        s->destroy_now(*s->find("direct"));
        checks.seen().clear();

        int during = -1;
        crate("posted", 0).act = [&](on_contact&) {
            results::post(g.act);
            during = g.count();
        };
        one_step();
        EXPECT_TRUE(checks.seen().empty()) << checks.all();
        EXPECT_EQ(during, before + 2) << "it waits while the contacts are told";
        EXPECT_EQ(g.count(), before + 3) << "and is handed out after them";
        s->destroy_now(*s->find("posted"));
    }
}

// The controller hears of a death by a contact after the step's contacts, and sees the unit
// as it died even when another contact of the step has struck the dead body since.
class results_for_the_controller : public world_test {
protected:
    void SetUp() override {
        world_test::SetUp();
        assets.write("units/swordm", unit_asset("swordm"));
        assets.write("lvls/1", {{"waves", json::array({wave("swordm", 3, 1, 1000)})}});
        assets.write("effects/headshot", {{"name", "headshot"}});
        start();
        physics = std::make_unique<engine::physics_world>(*scene);
        engine::object& ground = scene->create("ground");
        ground.set_position(engine::vec2{0, -20.5f});
        ground.add_component<engine::box_collider>().set_size({40, 1});
    }
    void TearDown() override {
        physics.reset();
        world_test::TearDown();
    }
    std::unique_ptr<engine::physics_world> physics;
};

TEST_F(results_for_the_controller, a_head_shot_kill_by_a_contact_counts_after_it_as_the_unit_died) {
    game::king::playLevel(1);
    test_unit& struck = make_unit({5, -5});
    struck.has_head = true;
    struck.head_shot = true;
    int counted_during = -1;
    engine::object& crate = scene->create("crate");
    crate.set_position(engine::vec2{0, -19.55f});
    crate.add_component<engine::rigidbody>();
    crate.add_component<engine::box_collider>().set_size({1, 1});
    crate.add_component<on_contact>().act = [&](on_contact&) {
        struck.kill();
        struck.head_shot = false;  // a second arrow of the volley, in the dead body
        counted_during = game::king::currentKilled();
    };
    std::vector<game::feel_note> notes;
    game::feel::take(notes);
    frames(3);

    EXPECT_EQ(counted_during, 0) << "the kill waits for the step's contacts";
    EXPECT_EQ(game::king::currentKilled(), 1);
    engine::object* effect = scene->find("headshot");
    ASSERT_NE(effect, nullptr) << "the head shot that killed it";
    EXPECT_EQ(effect->position().xy(), (engine::vec2{5, -3}));
    game::feel::take(notes);
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.back().what, game::feel_note::kind::kill);
    EXPECT_TRUE(notes.back().head);
    EXPECT_EQ(notes.back().at, (engine::vec2{5, -3}));
}

// The shipped game, a level played by the built-in player with every failed check counted.
class results_in_play : public shipped_game, public ::testing::WithParamInterface<int> {};

TEST_P(results_in_play,
       arrows_kill_and_nothing_reaches_the_screens_the_store_or_the_sound_from_a_contact) {
    counted_checks checks;
    const json out = play_shipped_level(GetParam(), 1, 1);
    EXPECT_GT(out["kills"].get<int>(), 0) << out.dump();
    EXPECT_GT(out["hits"].get<int>(), 0) << out.dump();
    EXPECT_GT(out["sounds"]["played"]["coin"].get<int>(), 0) << out.dump();
    EXPECT_GT(out["sounds"]["played"]["death"].get<int>(), 0) << out.dump();
    EXPECT_TRUE(checks.seen().empty()) << checks.all();
}

// A won level, and one lost to the enemy's spears and arrows while strike arrows fly.
INSTANTIATE_TEST_SUITE_P(levels, results_in_play, ::testing::Values(1, 41),
                         [](const auto& level) { return "level" + std::to_string(level.param); });

}  // namespace
}  // namespace game_test
