// A context's parts: one of each kind, made on first use, gone together newest first; a new
// context (or a new game state in it) starts from nothing; `use` installs and puts back.
#include "engine/core/context.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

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
    EXPECT_EQ(&a.part<tally>(), &a.part<tally>());
    EXPECT_EQ(a.part<tally>().hits, 3);
    EXPECT_EQ(b.part<tally>().hits, 0) << "another context has a part of its own";
    engine::parts g;
    EXPECT_EQ(g.find<tally>(), nullptr) << "find never makes a part";
    g.get<tally>().hits = 7;
    ASSERT_NE(g.find<tally>(), nullptr);
    EXPECT_EQ(g.find<tally>()->hits, 7);
}

TEST(engine_context, parts_go_newest_first) {
    gone.clear();
    {
        engine::parts p;
        p.get<first>();
        p.get<second>();
    }
    EXPECT_EQ(gone, (std::vector<std::string>{"second", "first"}));
    gone.clear();
    {
        engine::parts p;
        p.get<second>();
        p.get<first>();
    }
    EXPECT_EQ(gone, (std::vector<std::string>{"first", "second"}));
}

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

TEST(engine_context, an_installed_game_state_replaces_the_contexts_own_until_it_is_taken_back) {
    engine::context c;
    c.game().get<tally>().hits = 1;
    engine::parts played;
    engine::parts* before = c.set_game(&played);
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
    c.renew_own_game();
    EXPECT_EQ(c.game().get<tally>().hits, 2) << "an installed game state is not the context's own";
    c.set_game(nullptr);
    EXPECT_EQ(c.game().get<tally>().hits, 0);
}

}  // namespace
