/*
 * Keeps a pointer to the client in use and falls back to a static inert one while it is null.
 */
#include "game/game_services.hpp"

namespace game {

namespace {
GameServicesPlatform* installed = nullptr;
}

GameServicesPlatform& GameServicesPlatform::Instance() {
    static GameServicesPlatform inert;
    return installed ? *installed : inert;
}

void GameServicesPlatform::install(GameServicesPlatform* client) { installed = client; }

}  // namespace game
