/*
 * Keeps the level's shared state in one battle_part inside the game state and hands out mutable
 * references to its fields. Each accessor looks the part up again through kept(), so callers read
 * and write the same storage, and a new game state starts from the defaults below.
 */
#include "contracts/battle.hpp"

#include "contracts/gain.hpp"
#include "contracts/game_state.hpp"
#include "contracts/unit_contract.hpp"

namespace game {

namespace {

// The battle's part of the game state.
struct battle_part {
    // The handles here may yield null from get(), so test the result before using it.
    engine::handle<unit_contract> castle;
    engine::handle<unit_contract> guard;
    int unlockedLevel = 0;
    int currentGlobalLevelID = 0;
    bool isGame = false;
    bool isPause = false;
    levelStatics statics;
    std::vector<engine::handle<gameo>> gameos;
    bool isRemoveAllGameos = false;
    engine::handle<engine::behaviour> runner;
};

// References obtained through here belong to the current game state; don't hold one beyond it.
battle_part& kept() { return part<battle_part>(); }

}  // namespace

engine::handle<unit_contract>& battle::castle() { return kept().castle; }
engine::handle<unit_contract>& battle::guard() { return kept().guard; }
int& battle::unlockedLevel() { return kept().unlockedLevel; }
int& battle::currentGlobalLevelID() { return kept().currentGlobalLevelID; }
bool& battle::isGame() { return kept().isGame; }
bool& battle::isPause() { return kept().isPause; }
levelStatics& battle::statics() { return kept().statics; }
std::vector<engine::handle<gameo>>& battle::gameos() { return kept().gameos; }
bool& battle::isRemoveAllGameos() { return kept().isRemoveAllGameos; }
engine::handle<engine::behaviour>& battle::runner() { return kept().runner; }

}  // namespace game
