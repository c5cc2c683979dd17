#pragma once
// Levels of the shipped game played from boot to their result, headless, by the built-in
// player, as the program plays them: input, the scene, its physics, a frame of 1/60 s at a
// time for at most two minutes of play.

#include <filesystem>
#include <functional>
#include <string>

#include "ads/ad_host.hpp"
#include "engine/audio/audio.hpp"
#include "engine/input/input_system.hpp"
#include "engine/physics/physics_world.hpp"
#include "game_fixture.hpp"

namespace game_test {

// The shipped assets and the program's services while a test lives, and a game of its own.
class shipped_game : public ::testing::Test {
protected:
    void SetUp() override {
        register_test_kinds();
        current_game.start();
        previous_root_ = engine::assets::root();
        engine::assets::set_root(std::filesystem::path(ARROWKEEP_SOURCE_DIR) / "assets");
        engine::assets::clear_cache();
        engine::audio::use_silent_backend();
        game::services::reset();
        game::install_services();
    }
    void TearDown() override {
        current_game.stop();
        engine::prefs::global().close();
        engine::assets::set_root(previous_root_);
        engine::assets::clear_cache();
    }

    test_game current_game;

private:
    std::filesystem::path previous_root_;
};

// Plays `level` in the game state installed now, from a fresh start of what the layers below
// keep (their statics, an empty store, the seed), and gives the run's report; `each_frame` (if
// given) is told the number of every frame played.
inline json play_shipped_level(int level, float skill, std::uint64_t seed,
                               const std::function<void(int frame)>& each_frame = {}) {
    game::renew_own_game();
    engine::prefs::global().close();  // nothing saved by one level reaches the next
    engine::random::seed(seed);
    game::use_offline_ads(false);
    json out;
    engine::input_system input(engine::input_source::scripted);
    engine::scene world;
    engine::physics_world physics(world);
    world.add_system(input);
    EXPECT_TRUE(engine::assets::load_scene("scenes/main", world));
    std::string error;
    game::boot_options options;
    options.level = level;
    options.autoplay = skill;
    if (!game::boot(world, options, error)) {
        ADD_FAILURE() << error;
        return out;
    }
    for (int frame = 0; frame < 60 * 120 && !game::finished(); ++frame) {
        world.step(1.0 / 60);
        if (each_frame) each_frame(frame);
    }
    EXPECT_TRUE(game::finished());
    game::report(out);
    return out;
}

}  // namespace game_test
