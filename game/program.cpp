#include "game/program.hpp"

#include <nlohmann/json.hpp>

namespace game {

// The game's parts register themselves here as they are built.
void register_components() {}

void boot(engine::scene&, const boot_options&) {}

void report(nlohmann::json&) {}

bool finished() { return false; }

}  // namespace game
