#pragma once
// What the program asks of the game: its component kinds, what to do once the scene has
// loaded, and its part of the run report.

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace engine {
class scene;
}

namespace game {

struct boot_options {
    std::optional<int> level;       // start this level at once
    std::optional<float> autoplay;  // the built-in player's skill, when it plays
    std::string item;               // a catalogue item selected for this run only
    std::string test_level;         // "test_levels/" + this is played as `level`
    std::string autoplay_ads;       // "all" or "none": the rewarded offers it takes
};

// Registers every component kind of the game.
void register_components();
// Installs every service the game implements: the player's set-up and control, sound through
// the pool, the screens, the ads and the level flow.
void install_services();
// Called once the main scene has been built and has woken; false (with a message in
// `error`) when the options ask for something the game does not have.
bool boot(engine::scene& s, const boot_options& options, std::string& error);
// Adds the game's fields to the run report.
void report(nlohmann::json& out);
// True once a run started for one level has nothing more to play (its result is shown).
bool finished();

}  // namespace game
