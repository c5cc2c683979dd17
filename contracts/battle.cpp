#include "contracts/battle.hpp"

#include "contracts/gain.hpp"
#include "contracts/unit_contract.hpp"

namespace game {

engine::handle<unit_contract> battle::castle;
engine::handle<unit_contract> battle::guard;
int battle::unlockedLevel = 0;
int battle::currentGlobalLevelID = 0;
bool battle::isGame = false;
bool battle::isPause = false;
levelStatics battle::statics;
std::vector<engine::handle<gameo>> battle::gameos;
bool battle::isRemoveAllGameos = false;
engine::handle<engine::behaviour> battle::runner;

void battle::reset() {
    castle = {};
    guard = {};
    unlockedLevel = 0;
    currentGlobalLevelID = 0;
    isGame = false;
    isPause = false;
    statics = {};
    gameos.clear();
    isRemoveAllGameos = false;
    runner = {};
}

}  // namespace game
