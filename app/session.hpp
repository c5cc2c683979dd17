#pragma once
// Starting a run: what it plays in, made in order while the slow parts overlap. The records a
// run needs are parsed on other threads while the store opens and the window comes up (and,
// for a window, the scene's objects are built meanwhile on a thread of their own); then the
// game state, the scene and its physics are made, the scene loads and the game boots.

#include <memory>
#include <optional>
#include <string>

#include "app/options.hpp"
#include "app/startup.hpp"
#include "contracts/game_state.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/input_system.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/display.hpp"

namespace app {

// Registers every layer's kinds and installs the game's services.
void register_everything();

// A run's world, gone in the reverse order of its members: the physics leaves the scene
// before the scene goes, and the game state being played goes after the scene, so that
// nothing in it outlives what refers to it.
struct session {
    unsigned long long seed = 0;
    bool timing = false;  // frame costs measured (with --timing, and always in a window)
    std::unique_ptr<engine::display> screen;  // a window, an off-screen picture, or none
    std::optional<engine::input_system> input;
    std::optional<game::state> game;
    std::optional<engine::scene> world;
    std::optional<engine::physics_world> physics;
};

// Starts the run `opt` asks for (a window that cannot be had turns the run headless, in
// `opt`). Null, with the reason on standard error and `exit_code` set, when the game cannot
// boot.
std::unique_ptr<session> start_run(options& opt, startup_timer& startup, int& exit_code);

}  // namespace app
