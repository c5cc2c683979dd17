// Objects belong to the main thread, or to the thread building a scene ahead while it builds:
// made or destroyed anywhere else, the check fails where it happens.
#include "engine/core/main_thread.hpp"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/scene.hpp"
#include "engine/log/check.hpp"
#include "engine/log/log.hpp"

namespace {

// The hook runs on whichever thread fails the check, so the list it fills is shared between
// threads.
std::mutex caught_mutex;
std::vector<std::string> caught;

// With a hook installed, a failed check is recorded and the call goes on, which lets one test
// count several failures. The earlier hook is put back afterwards.
class main_thread_check : public ::testing::Test {
protected:
    void SetUp() override {
        caught.clear();
        previous_ = engine::check::set_hook([](const std::string& m) {
            std::lock_guard lock(caught_mutex);
            caught.push_back(m);
        });
    }
    void TearDown() override { engine::check::set_hook(previous_); }
    std::size_t failures() {
        std::lock_guard lock(caught_mutex);
        return caught.size();
    }
    engine::check::hook previous_ = nullptr;
    engine::log::capture quiet_;
};

TEST_F(main_thread_check, an_object_made_or_destroyed_on_another_thread_fails_the_check) {
    // The scene lives on the worker's stack, so creating the object gives one failure and leaving
    // the lambda gives the second. Joining first makes both visible to the count.
    std::thread([] {
        engine::scene elsewhere;
        elsewhere.create("stray");
    }).join();  // the scene goes with its object
    ASSERT_EQ(failures(), 2u);
    EXPECT_NE(caught[0].find("objects are made on the main thread"), std::string::npos)
        << caught[0];
    EXPECT_NE(caught[1].find("objects are destroyed on the main thread"), std::string::npos)
        << caught[1];
    {
        engine::scene home;
        home.create("home");
    }
    EXPECT_EQ(failures(), 2u) << "the main thread makes and destroys objects freely";
}

TEST_F(main_thread_check, handed_away_the_objects_are_the_builders_and_then_the_main_threads) {
    EXPECT_TRUE(engine::main_thread::owns_objects());
    engine::scene s;
    engine::main_thread::hand_away();
    EXPECT_FALSE(engine::main_thread::owns_objects());
    std::thread([&s] {
        // Ownership is tied to scope: this thread holds the objects from here until the lambda
        // ends, and then they return to the main thread.
        engine::main_thread::held_here builder;
        s.create("built ahead");
    }).join();
    EXPECT_EQ(failures(), 0u) << "the builder owns them while it builds";
    EXPECT_TRUE(engine::main_thread::owns_objects()) << "given back when the builder is done";
    engine::main_thread::hand_away();
    s.create("too early");
    EXPECT_EQ(failures(), 1u) << "the main thread leaves them alone while they are away";
    // An empty builder is enough to bring ownership back. This has to happen before s goes out of
    // scope, since destroying its objects is checked too.
    std::thread([] { engine::main_thread::held_here builder; }).join();
    EXPECT_TRUE(engine::main_thread::owns_objects());
}

}  // namespace
