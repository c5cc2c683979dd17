#pragma once
// What the program asks of the game: its component kinds, what to do once the scene has
// loaded, and its part of the run report.

#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace engine {
class scene;
}

namespace game {

struct boot_options {
    std::optional<int> level;       // start this level at once
    std::optional<float> autoplay;  // the built-in player's skill, when it plays
};

// Registers every component kind of the game.
void register_components();
// Installs the services the game layers implement themselves (the player's set-up and
// control, sound through the pool); the others stay on their null implementation until their
// part installs them.
void install_services();
// Called once the main scene has been built and has woken.
void boot(engine::scene& s, const boot_options& options);
// Adds the game's fields to the run report.
void report(nlohmann::json& out);
// True once a run started for one level has nothing more to play (its result is shown).
bool finished();

}  // namespace game
