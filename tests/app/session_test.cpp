// A run's session: what it holds goes in the reverse order it was made in.
#include "app/session.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/context.hpp"

namespace {

// Notes, as its object goes with the scene, which game state is being played then.
struct game_watcher : engine::behaviour {
    engine::parts** seen = nullptr;
    void on_destroy() override { *seen = &engine::context::current().game(); }
};

TEST(session, the_game_state_is_played_until_the_scene_has_gone) {
    engine::parts* at_start = nullptr;
    engine::parts* as_the_scene_goes = nullptr;
    {
        auto run = std::make_unique<app::session>();
        run->game.emplace();
        at_start = &engine::context::current().game();
        engine::scene& world = run->world.emplace();
        run->physics.emplace(world);
        world.create("watcher").add_component<game_watcher>().seen = &as_the_scene_goes;
        world.step(0);
    }
    ASSERT_NE(as_the_scene_goes, nullptr) << "the scene's objects went with it";
    EXPECT_EQ(as_the_scene_goes, at_start) << "the session's own game state, not the context's";
    EXPECT_NE(&engine::context::current().game(), at_start) << "and it is gone after the scene";
}

}  // namespace
