#pragma once
// The shipped main scene with its screens, a physics world and a scripted finger, stepped a
// frame of 1/60 s at a time: for tests that play the game as it ships.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/assets.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/input_system.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/store/prefs.hpp"
#include "game/game_fixture.hpp"
#include "program/program.hpp"
#include "ui/form.hpp"
#include "ui/screens_links.hpp"
#include "ui/ui_icon.hpp"

namespace game_test {

class shipped_scene : public ::testing::Test {
protected:
    static constexpr double frame = 1.0 / 60;

    void SetUp() override {
        static bool registered = false;
        if (!registered) {
            game::register_components();
            registered = true;
        }
        current_game.start();
        install();
        previous_ = engine::assets::root();
        engine::assets::set_root(std::string(ARROWKEEP_SOURCE_DIR) + "/assets");
        engine::assets::clear_cache();
        game::ui_icon::forget_cache();
        engine::prefs::global().close();
        world = std::make_unique<engine::scene>();
        physics = std::make_unique<engine::physics_world>(*world);
        input = std::make_unique<engine::input_system>(engine::input_source::scripted);
        world->add_system(*input);
        ASSERT_TRUE(engine::assets::load_scene("scenes/main", *world));
        step();
    }
    void TearDown() override {
        input.reset();
        physics.reset();
        world.reset();
        current_game.stop();
        engine::assets::set_root(previous_);
        engine::assets::clear_cache();
    }
    // The services the scene boots with: the screens over the test fixture's others.
    virtual void install() { game::install_screens(); }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world->step(frame);
    }
    void seconds(double s) { step(static_cast<int>(s / frame + 0.5)); }

    test_game current_game;  // made before the scene and gone after it
    std::unique_ptr<engine::scene> world;
    std::unique_ptr<engine::physics_world> physics;
    std::unique_ptr<engine::input_system> input;
    std::filesystem::path previous_;
};

}  // namespace game_test
