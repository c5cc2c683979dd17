#pragma once
// The state of the level being played that the layers below the controller read and write.
// The controller (king) names each of these as its own static, so the game's rules read the
// same as before; the storage lives here so that a unit or a weapon never includes the
// controller.

#include <vector>

#include "contracts/level.hpp"
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace game {

class unit_contract;
class gameo;

struct battle {
    static engine::handle<unit_contract> castle;       // king::currentCastle
    static engine::handle<unit_contract> guard;        // king::currentGuard
    static int unlockedLevel;                          // king::unlockedLevel
    static int currentGlobalLevelID;                   // king::currentGlobalLevelID
    static bool isGame;                                // king::isGame
    static bool isPause;                               // king::isPause
    static levelStatics statics;                       // king::currentLevelStatics
    static std::vector<engine::handle<gameo>> gameos;  // king::gameos
    static bool isRemoveAllGameos;                     // king::isRemoveAllGameos
    // The controller, which runs what must outlive the effect that started it.
    static engine::handle<engine::behaviour> runner;

    static void reset();
};

}  // namespace game
