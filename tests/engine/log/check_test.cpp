// A failed programming check: logged as an error with its context, then the build's policy.
#include "engine/log/check.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene.hpp"
#include "engine/log/log.hpp"

namespace {

std::vector<std::string> caught;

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
    top.set_parent(&low);
    EXPECT_EQ(top.parent(), nullptr);
    EXPECT_EQ(low.parent(), &mid);
    ASSERT_EQ(caught.size(), 1u);
    EXPECT_NE(caught[0].find("re-parenting an object onto itself or its own descendant"),
              std::string::npos);
    EXPECT_NE(caught[0].find("object.cpp"), std::string::npos) << caught[0];
    ASSERT_EQ(cap.entries().size(), 1u);
    EXPECT_EQ(cap.entries()[0].level, engine::log_level::error);
    EXPECT_EQ(cap.entries()[0].message, caught[0]);
    EXPECT_EQ(cap.entries()[0].source, &top);

    // A sound move passes its check without a word.
    low.set_parent(&top);
    EXPECT_EQ(low.parent(), &top);
    EXPECT_EQ(caught.size(), 1u);
}

TEST(check_policy, test_builds_stop_at_a_failed_check_without_a_hook) {
    EXPECT_TRUE(engine::check::aborts());
    EXPECT_DEATH(ARROWKEEP_CHECK(1 + 1 == 3, "arithmetic broke"), "arithmetic broke");
}

}  // namespace
