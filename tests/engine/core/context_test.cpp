// A context's parts: one of each kind, made on first use, gone together newest first; a new
// context (or a new game state in it) starts from nothing; `use` installs and puts back; the
// engine's own state of a run (handles, kinds, scenes, layers, random, routines, the log's
// counts, templates) is kept in the context.
#include "engine/core/context.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/layers.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"
#include "engine/log/log.hpp"
#include "engine/time/random.hpp"
#include "support/counted_checks.hpp"

namespace {

// Small types make the life of a part visible: a `tally` starts at zero, so its count tells an old
// part from a new one, while `first` and `second` write their names to this shared list as they
// are destroyed. The later tests run real engine state in two contexts. Static engine calls reach
// whichever context the innermost live `use` installed, so the braces around each guard decide
// whose state a line touches. Tests that expect or rule out refusals read the messages gathered by
// `counted_checks`.
std::vector<std::string> gone;

struct tally {
    int hits = 0;
};
struct first {
    ~first() { gone.push_back("first"); }
};
struct second {
    ~second() { gone.push_back("second"); }
};

TEST(engine_context, a_part_is_made_once_per_context_and_a_new_context_starts_afresh) {
    engine::context a;
    engine::context b;
    EXPECT_EQ(a.part<tally>().hits, 0);
    a.part<tally>().hits = 3;
    // The address is compared as well as the count, since a copy handed out on each call could
    // hold the same number.
    EXPECT_EQ(&a.part<tally>(), &a.part<tally>());
    EXPECT_EQ(a.part<tally>().hits, 3);
    EXPECT_EQ(b.part<tally>().hits, 0) << "another context has a part of its own";
    engine::parts g;
    EXPECT_EQ(g.find<tally>(), nullptr) << "find never makes a part";
    g.get<tally>().hits = 7;
    ASSERT_NE(g.find<tally>(), nullptr);
    EXPECT_EQ(g.find<tally>()->hits, 7);
}

// The parts are made in both orders, so the result can't come from the types themselves: made
// first then second, they go second then first, and the other way round.
TEST(engine_context, parts_go_newest_first) {
    gone.clear();
    {
        engine::parts p;
        p.get<first>();
        p.get<second>();
    }
    EXPECT_EQ(gone, (std::vector<std::string>{"second", "first"}));
    // The list outlives the block above; left as it is, it would hold four names at the next
    // check.
    gone.clear();
    {
        engine::parts p;
        p.get<second>();
        p.get<first>();
    }
    EXPECT_EQ(gone, (std::vector<std::string>{"first", "second"}));
}

// Each guard must put back what was current when it was made: the inner one returns to `outer`,
// not to the context the test began with.
TEST(engine_context, use_installs_a_context_and_puts_back_the_one_before) {
    engine::context& before = engine::context::current();
    engine::context outer;
    {
        engine::context::use u(outer);
        EXPECT_EQ(&engine::context::current(), &outer);
        engine::context inner;
        {
            engine::context::use v(inner);
            EXPECT_EQ(&engine::context::current(), &inner);
        }
        EXPECT_EQ(&engine::context::current(), &outer);
    }
    EXPECT_EQ(&engine::context::current(), &before);
}

// `set_game` takes a plain pointer and the test still reads `played` after taking it back, so the
// caller owns the installed state and must keep it alive while it is in use.
TEST(engine_context, an_installed_game_state_replaces_the_contexts_own_until_it_is_taken_back) {
    engine::context c;
    c.game().get<tally>().hits = 1;
    engine::parts played;
    engine::parts* before = c.set_game(&played);
    // Null stands for the context's own game state, and handing it back to `set_game` returns to
    // that state.
    EXPECT_EQ(before, nullptr);
    EXPECT_EQ(c.game().get<tally>().hits, 0) << "a game installed starts from nothing";
    c.game().get<tally>().hits = 5;
    c.set_game(before);
    EXPECT_EQ(c.game().get<tally>().hits, 1) << "the context's own game state is as it was left";
    EXPECT_EQ(played.get<tally>().hits, 5);
}

TEST(engine_context, renewing_the_contexts_own_game_state_starts_every_part_afresh) {
    engine::context c;
    c.game().get<tally>().hits = 4;
    engine::parts played;
    c.set_game(&played);
    played.get<tally>().hits = 2;
    // The own state holds 4 and the installed one 2. Renewing while the other is installed leaves
    // the 2 alone, and the own count reads 0 once it is back.
    c.renew_own_game();
    EXPECT_EQ(c.game().get<tally>().hits, 2) << "an installed game state is not the context's own";
    c.set_game(nullptr);
    EXPECT_EQ(c.game().get<tally>().hits, 0);
}

}  // namespace

// What the engine keeps for a run, seen from two contexts: each starts from nothing and
// neither sees what the other made.
namespace {

struct marker : engine::behaviour {};

// The routine stops at its first wait, so it stays running until a scene step carries it on.
struct waiter : engine::behaviour {
    engine::routine wait_a_frame() { co_await engine::next_frame(); }
};

// The stream of a fresh context seeded with `seed`: its first `n` draws.
std::vector<std::uint64_t> drawn(std::uint64_t seed, int n) {
    engine::context fresh;
    // Seeding and drawing happen in the fresh context, so the caller's stream doesn't move.
    engine::context::use in(fresh);
    engine::random::seed(seed);
    std::vector<std::uint64_t> out;
    for (int i = 0; i < n; ++i) out.push_back(engine::random::next_u64());
    return out;
}

TEST(engine_context, each_context_keeps_its_own_engine_and_the_first_is_intact_after_the_second) {
    const std::vector<std::uint64_t> seven = drawn(7, 2);
    engine::context first;
    engine::context second;
    // Declared after both contexts and before `world`, so the scene is destroyed with its own
    // context still installed, and the guard goes before the contexts do.
    engine::context::use in_first(first);

    // Registered before the component is added, which is what gives `mark` its type; the second
    // context adds first and sees a null type.
    engine::component_registry::get().add<marker>("marker");
    const engine::component_type* marker_type = engine::component_registry::get().find("marker");
    ASSERT_NE(marker_type, nullptr);
    engine::layers::set_name(9, "arrows");
    engine::random::seed(7);
    EXPECT_EQ(engine::random::next_u64(), seven[0]);
    {
        engine::log::capture quiet;
        engine::log::error("one error of the first context's run");
    }
    // An error counts even while a capture is in place.
    EXPECT_EQ(engine::log::error_count(), 1);

    engine::scene world;
    engine::object& thing = world.create("thing");
    const engine::handle<engine::object> thing_handle(thing);
    const engine::handle<marker> mark(thing.add_component<marker>());
    EXPECT_EQ(mark->type(), marker_type);
    waiter& w = thing.add_component<waiter>();
    const engine::routine_handle waiting = w.start_routine(w.wait_a_frame());
    ASSERT_TRUE(waiting.running());
    thing.set_position(engine::vec2{1, 2});
    const std::uint64_t stamp = thing.placement_stamp();
    // A new object in a fresh context has stamp 1, as the second shows below. The first's counter
    // must be past that, or the two could not be told apart.
    ASSERT_GT(stamp, 1u);
    const engine::scene* templates = &engine::prefab::library();

    {
        engine::context::use in_second(second);
        // Nothing of the first is seen here, before the second makes anything of its own.
        EXPECT_EQ(thing_handle.get(), nullptr);
        EXPECT_EQ(mark.get(), nullptr);
        EXPECT_EQ(engine::component_registry::get().find("marker"), nullptr);
        EXPECT_EQ(engine::component_registry::get().find(typeid(marker)), nullptr);
        EXPECT_EQ(engine::scene::current(), nullptr);
        EXPECT_EQ(engine::layers::from_name("arrows"), -1);
        EXPECT_EQ(engine::layers::name_of(0), "Default");
        EXPECT_FALSE(waiting.running());
        EXPECT_EQ(engine::log::error_count(), 0);
        EXPECT_NE(&engine::prefab::library(), templates);

        // The second's own, made in the same order, which the first must not see.
        engine::scene other;
        engine::object& its = other.create("its");
        EXPECT_EQ(its.placement_stamp(), 1u) << "placement stamps start afresh";
        // Equal ids are the point: the same number must lead to a different object in each
        // context.
        EXPECT_EQ(engine::handle<engine::object>(its).id(), thing_handle.id())
            << "the same slot in the other table";
        its.add_component<marker>();
        EXPECT_EQ(its.get_component<marker>()->type(), nullptr) << "not registered here";
        engine::component_registry::get().add<marker>("marker");
        // The same layer number gets another name here, so a shared table would lose "arrows".
        engine::layers::set_name(9, "walls");
        // A shared stream would now be running from seed 99, and the first's next draw would not
        // be `seven[1]`.
        engine::random::seed(99);
        engine::random::next_u64();
        waiter& ow = its.add_component<waiter>();
        const engine::routine_handle its_wait = ow.start_routine(ow.wait_a_frame());
        EXPECT_EQ(its_wait.id(), waiting.id()) << "routine ids start afresh";
        engine::log::capture quiet;
        engine::log::warning("the second context's warning");
        engine::log::error("the second context's error");
    }

    // Back in the first: all of it as it was left.
    EXPECT_EQ(thing_handle.get(), &thing);
    EXPECT_EQ(mark.get(), thing.get_component<marker>());
    EXPECT_EQ(engine::component_registry::get().find("marker"), marker_type);
    EXPECT_EQ(engine::scene::current(), &world);
    EXPECT_EQ(engine::layers::from_name("arrows"), 9);
    EXPECT_EQ(engine::layers::from_name("walls"), -1);
    EXPECT_EQ(engine::random::next_u64(), seven[1]) << "the stream goes on where it was";
    EXPECT_TRUE(waiting.running());
    EXPECT_EQ(engine::log::error_count(), 1);
    EXPECT_EQ(engine::log::warning_count(), 0);
    EXPECT_EQ(&engine::prefab::library(), templates);
    thing.set_position(engine::vec2{3, 4});
    // Creating and moving objects in the second took no number from this counter, so one more move
    // adds exactly one.
    EXPECT_EQ(thing.placement_stamp(), stamp + 1) << "the first's counter, not the second's";
    // One step resumes the routine after its wait, and with nothing left to do it ends.
    world.step(1.0 / 60);
    EXPECT_FALSE(waiting.running()) << "the first's routine ran in the first's scene";
}

TEST(engine_context, an_object_let_go_of_in_another_context_is_refused_and_spares_that_contexts) {
    test_support::counted_checks checks;
    const std::vector<std::string>& refused = checks.seen();
    engine::log::capture quiet;
    engine::context first;
    engine::context second;
    // Held by pointer outside the blocks, so that the scene can be destroyed at a chosen moment,
    // under the wrong context.
    std::unique_ptr<engine::scene> firsts;
    {
        engine::context::use in(first);
        firsts = std::make_unique<engine::scene>();
        firsts->create("the first's");
    }
    {
        engine::context::use in(second);
        engine::scene seconds;
        // The first object in each context gets the same slot number, so a release going by number
        // alone would empty this one's slot.
        engine::object& mine = seconds.create("the second's");
        const engine::handle<engine::object> h(mine);
        firsts.reset();  // the first's object goes while the second is installed
        EXPECT_EQ(h.get(), &mine) << "the second's slot of the same number is untouched";
        // Must stop the test when the list is empty, because the next check reads its first entry.
        ASSERT_FALSE(refused.empty());
        EXPECT_NE(refused[0].find("let go of in a context other than its own"), std::string::npos)
            << refused[0];
    }
}

// When `going` is destroyed, `staying` is the installed context. Unless the templates are released
// in their own context, their slot numbers would be looked up among this scene's objects.
TEST(engine_context, a_context_that_goes_lets_go_of_its_templates_in_itself) {
    test_support::counted_checks checks;
    const std::vector<std::string>& refused = checks.seen();
    engine::context staying;
    engine::context::use in_staying(staying);
    engine::scene here;
    std::vector<engine::handle<engine::object>> ours;
    // Eight objects cover the low slot numbers that the four templates also take, so a stray
    // release would hit one of these handles.
    for (int i = 0; i < 8; ++i) ours.emplace_back(here.create("ours"));
    {
        engine::context going;
        {
            // This guard ends before `going` does, which puts `staying` back in time for the
            // destruction.
            engine::context::use in(going);
            for (int i = 0; i < 4; ++i) engine::prefab::library().create("template");
            const engine::prefab shape("shape");
        }
    }  // its templates go with it, their slots numbered as the first of this scene's
    EXPECT_TRUE(refused.empty()) << (refused.empty() ? "" : refused[0]);
    for (const auto& h : ours) EXPECT_NE(h.get(), nullptr);
}

}  // namespace
