#include "game/game_services.hpp"

#include "engine/core/context.hpp"

namespace game {

namespace {
// The client behind the facade, installed for the run like the services: a part of the engine's
// context, not of a game.
struct platform_slot {
    GameServicesPlatform inert;
    GameServicesPlatform* installed = nullptr;
};
platform_slot& slot() { return engine::context::current().part<platform_slot>(); }
}  // namespace

GameServicesPlatform& GameServicesPlatform::Instance() {
    platform_slot& s = slot();
    return s.installed ? *s.installed : s.inert;
}

void GameServicesPlatform::install(GameServicesPlatform* client) { slot().installed = client; }

}  // namespace game
