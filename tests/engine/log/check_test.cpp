// A failed programming check: logged as an error with its context, then the build's policy.
#include "engine/log/check.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/message.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/scene.hpp"
#include "engine/log/log.hpp"

namespace {

std::vector<std::string> caught;

// With a hook installed, a failed check calls it and carries on instead of stopping the process,
// so the tests can also look at what the call did afterwards. Putting the previous hook back keeps
// this one from leaking into the policy test at the end.
class check_hook : public ::testing::Test {
protected:
    void SetUp() override {
        caught.clear();
        previous_ = engine::check::set_hook([](const std::string& m) { caught.push_back(m); });
    }
    void TearDown() override { engine::check::set_hook(previous_); }
    engine::check::hook previous_ = nullptr;
};

TEST_F(check_hook, re_parenting_onto_a_descendant_is_logged_with_the_object_and_refused) {
    engine::scene s;
    engine::object& top = s.create("top");
    engine::object& mid = s.create("mid", &top);
    engine::object& low = s.create("low", &mid);
    engine::log::capture cap;
    // This would close the loop top, mid, low, top. The move is refused as a whole: top stays a
    // root and low keeps its parent.
    top.set_parent(&low);
    EXPECT_EQ(top.parent(), nullptr);
    EXPECT_EQ(low.parent(), &mid);
    ASSERT_EQ(caught.size(), 1u);
    EXPECT_NE(caught[0].find("re-parenting an object onto itself or its own descendant"),
              std::string::npos);
    EXPECT_NE(caught[0].find("object.cpp"), std::string::npos) << caught[0];
    // One failure reaches both the hook and the log with the same text, and the log entry names
    // the object that was to be moved as its source.
    ASSERT_EQ(cap.entries().size(), 1u);
    EXPECT_EQ(cap.entries()[0].level, engine::log_level::error);
    EXPECT_EQ(cap.entries()[0].message, caught[0]);
    EXPECT_EQ(cap.entries()[0].source, &top);

    // A sound move passes its check without a word.
    low.set_parent(&top);
    EXPECT_EQ(low.parent(), &top);
    EXPECT_EQ(caught.size(), 1u);
}

TEST_F(check_hook, reaching_through_an_empty_or_stale_handle_is_a_checked_error) {
    engine::scene s;
    engine::object& live = s.create("live");
    engine::handle<engine::object> alive(live), empty;
    engine::handle<engine::object> stale(s.create("gone"));
    // Destroyed at once, so the handle is stale without a step in between.
    s.destroy_now(*stale);
    engine::log::capture quiet;
    EXPECT_EQ(alive->name(), "live");
    EXPECT_EQ(&*alive, &live);
    EXPECT_TRUE(caught.empty());
    // get() is the form that may read empty: no check.
    EXPECT_EQ(empty.get(), nullptr);
    EXPECT_EQ(stale.get(), nullptr);
    EXPECT_TRUE(caught.empty());
    // Both kinds of handle must fail alike, and clearing on each turn makes the count belong to
    // one handle. The operator is called by name so that its null result can be compared without
    // being dereferenced.
    for (const auto* h : {&empty, &stale}) {
        caught.clear();
        EXPECT_EQ(h->operator->(), nullptr);
        ASSERT_EQ(caught.size(), 1u);
        EXPECT_NE(caught[0].find("dereferencing an empty or stale handle"), std::string::npos);
    }
}

TEST_F(check_hook,
       using_an_object_that_has_been_destroyed_is_a_checked_error_and_the_call_goes_on) {
    struct row {
        const char* failure;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*use)(engine::scene& s, engine::object& gone);
    };
    // The three rows that put something on or under the destroyed object still get a usable
    // result, but one that is not active. The plain copy is checked by its name instead.
    const row rows[] = {
        {"an object made under one that has been destroyed",
         [](engine::scene& s, engine::object& gone) {
             EXPECT_FALSE(s.create("child", &gone).active_in_hierarchy());
         }},
        {"a component added to an object that has been destroyed",
         [](engine::scene&, engine::object& gone) {
             EXPECT_FALSE(gone.add_component<engine::behaviour>().active_and_enabled());
         }},
        {"copying an object that has been destroyed",
         [](engine::scene&, engine::object& gone) {
             EXPECT_EQ(engine::instantiate(gone).name(), "gone");
         }},
        {"a copy placed under an object that has been destroyed",
         [](engine::scene& s, engine::object& gone) {
             EXPECT_FALSE(engine::instantiate(s.create("source"), &gone).active_in_hierarchy());
         }},
    };
    engine::log::capture quiet;
    for (const row& r : rows) {
        engine::scene s;
        engine::object& gone = s.create("gone");
        // The reference is used again below, so the rows rely on the object's storage outlasting
        // destroy_now.
        s.destroy_now(gone);
        caught.clear();
        r.use(s, gone);
        // Exactly one failure for each use: the checks further along the same call must not report
        // it again.
        ASSERT_EQ(caught.size(), 1u) << r.failure;
        EXPECT_NE(caught[0].find(r.failure), std::string::npos) << caught[0];
        s.step(1.0 / 60);  // what was made goes with the frame
    }
}

TEST(message_value, a_value_of_the_wrong_type_is_logged_with_both_type_names) {
    engine::log::capture cap;
    const std::any seven = 7;
    // The result points to the value when the type matches and is null otherwise, so a caller has
    // to test it before reading.
    const int* v = engine::message_value<int>(seven, "count");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(*v, 7);
    EXPECT_TRUE(cap.entries().empty());

    struct row {
        std::any value;
        const char* actual;
    };
    // For the string only the start of the type name is compared, because the full spelling
    // differs between standard libraries. An empty std::any is reported as carrying nothing.
    const row rows[] = {{std::any(7.5f), "but carries float"},
                        {std::any(std::string("seven")), "but carries std::"},
                        {std::any(), "but carries nothing"}};
    for (const row& r : rows) {
        cap.clear();
        EXPECT_EQ(engine::message_value<int>(r.value, "count"), nullptr);
        ASSERT_EQ(cap.entries().size(), 1u);
        EXPECT_EQ(cap.entries()[0].level, engine::log_level::error);
        EXPECT_NE(cap.entries()[0].message.find("\"count\" expects int"), std::string::npos)
            << cap.entries()[0].message;
        EXPECT_NE(cap.entries()[0].message.find(r.actual), std::string::npos)
            << cap.entries()[0].message;
    }
}

TEST(check_policy, test_builds_stop_at_a_failed_check_without_a_hook) {
    EXPECT_TRUE(engine::check::aborts());
    // This test stands outside the fixture, so no recording hook is in the way. The death test
    // runs the failing check in a child process and matches the text against what that process
    // wrote to stderr.
    EXPECT_DEATH(ARROWKEEP_CHECK(1 + 1 == 3, "arithmetic broke"), "arithmetic broke");
}

}  // namespace
