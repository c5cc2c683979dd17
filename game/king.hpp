#pragma once
// The game controller. One instance lives in the scene; what it keeps of the game is a part of
// the game state, which every part reads and writes through king's accessors without holding
// a reference. It starts the game,
// starts levels, runs the level clock (ad pressure, gold saving, the pending result), counts
// kills, declares wins and losses with their stars, and handles pause, focus and the menus'
// navigation buttons.

#include <any>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "contracts/battle.hpp"
#include "contracts/game_state.hpp"
#include "contracts/item_type.hpp"
#include "contracts/level.hpp"
#include "contracts/services.hpp"
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/time/routine.hpp"

namespace engine {
class object;
}

namespace game {

class gain;
class gameo;
class unit_contract;

// a + b held within what an int counts: gold and the level's counters stop at the top (or
// the bottom) instead of wrapping round, whatever a damaged or edited store holds.
inline int add_saturated(int a, long long b) {
    long long sum = static_cast<long long>(a) + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

class king : public engine::behaviour {
public:
    // Every result declared in this game, in order, for the run report.
    struct played {
        int level = 0;
        bool won = false;
        int stars = 0;
        int gold_earned = 0;      // kill gold of the level, bonus not included
        int gold = 0;             // gold held when the result came, bonus not included
        float castle_health = 0;  // what was left of the castle (0 on a loss)
        double at = 0;            // seconds of running (paused time included)
    };
    // Every purchase and upgrade made in this game, in order, for the run report.
    struct spent {
        std::string item;
        int gold = 0;
        int step = 0;   // the upgrade step reached; 0 for a purchase
        double at = 0;  // seconds of running (paused time included)
    };

    // What the controller keeps of the game being played: a part of the game state, made
    // afresh with each new game. The accessors below name each field.
    struct kept {
        engine::handle<king> local;
        int gold = 0;
        std::vector<std::shared_ptr<itemType>> items;
        float adTimer = 0;
        float timerPause = 0;            // seconds of the current pause (see on_update)
        bool savingTroubleSaid = false;  // the player has been told that saving fails
        int currentLevel = 0;
        std::shared_ptr<level> currentLevelInfo;
        std::map<item_groups, std::shared_ptr<itemType>> selectedSession;
        engine::handle<engine::object> mainEffectsObject;
        float goldGainTimer = 0;
        int currentLevelMaxEnemys = 0;
        float currentLevelMaxTime = 0;
        float toDeclare = 0;
        std::optional<bool> declareValue;
        std::shared_ptr<itemType> currentOpenedItem;
        bool dontReportThisGold = false;
        int maxLevels = 0;
        bool isGameFinish = false;
        std::string currentAdReward;
        bool isCurrentShowEnemyPausing = false;
        std::string currentAdName;
        // The result declared in the current level (true won, false lost), for the run report.
        std::optional<bool> declaredResult;
        std::vector<played> results;
        std::vector<spent> purchases, upgrades;
        // Set while setSelectedItem deselects the other items of a group.
        bool _selected_come_from_local = false;
    };
    static kept& own() { return game::part<kept>(); }

    static engine::handle<king>& local() { return own().local; }
    static int& gold() { return own().gold; }
    static int& unlockedLevel() { return battle::unlockedLevel(); }
    static std::vector<std::shared_ptr<itemType>>& items() { return own().items; }
    static bool& isPause() { return battle::isPause(); }
    static bool& isGame() { return battle::isGame(); }
    static float& adTimer() { return own().adTimer; }
    static float& timerPause() { return own().timerPause; }
    static bool& savingTroubleSaid() { return own().savingTroubleSaid; }
    static constexpr const char* savingDiskFullTip =
        "the disk is full: progress is kept until it can be saved";
    static constexpr const char* savingFailsTip =
        "progress cannot be saved now: it is kept and saved later";
    static std::vector<engine::handle<gameo>>& gameos() { return battle::gameos(); }
    static int& currentLevel() { return own().currentLevel; }
    static std::shared_ptr<level>& currentLevelInfo() { return own().currentLevelInfo; }
    static engine::handle<unit_contract>& currentCastle() { return battle::castle(); }
    static engine::handle<unit_contract>& currentGuard() { return battle::guard(); }
    static std::map<item_groups, std::shared_ptr<itemType>>& selectedSession() {
        return own().selectedSession;
    }
    static engine::handle<engine::object>& mainEffectsObject() { return own().mainEffectsObject; }
    static float& goldGainTimer() { return own().goldGainTimer; }
    static int& currentGlobalLevelID() { return battle::currentGlobalLevelID(); }
    static int& currentLevelMaxEnemys() { return own().currentLevelMaxEnemys; }
    static float& currentLevelMaxTime() { return own().currentLevelMaxTime; }
    static float& toDeclare() { return own().toDeclare; }
    static std::optional<bool>& declareValue() { return own().declareValue; }
    static std::shared_ptr<itemType>& currentOpenedItem() { return own().currentOpenedItem; }
    static bool& dontReportThisGold() { return own().dontReportThisGold; }
    static int& maxLevels() { return own().maxLevels; }
    static bool& isRemoveAllGameos() { return battle::isRemoveAllGameos(); }
    static bool& isGameFinish() { return own().isGameFinish; }
    static std::string& currentAdReward() { return own().currentAdReward; }
    static bool& isCurrentShowEnemyPausing() { return own().isCurrentShowEnemyPausing; }
    static levelStatics& currentLevelStatics() { return battle::statics(); }
    static std::string& currentAdName() { return own().currentAdName; }
    static std::optional<bool>& declaredResult() { return own().declaredResult; }
    static std::vector<played>& results() { return own().results; }
    static std::vector<spent>& purchases() { return own().purchases; }
    static std::vector<spent>& upgrades() { return own().upgrades; }
    static bool& _selected_come_from_local() { return own()._selected_come_from_local; }
    // The main menu's two gift offers as their button reads; each pays the gold it promises
    // (`giftReward` and `gift2` of the info asset, which the asset check holds to them).
    static constexpr const char* giftLabel = "+150 gift";
    static constexpr const char* gift2Label = "+300! gift";
    // The gold an offer's label promises: the number after its "+".
    static int promisedGold(std::string_view label);

    // The three rewarded-offer buttons (their first text label carries the offer).
    engine::handle<engine::object> gift, bonus, ski;
    float interAdTimer = 0;
    float timeSinceCalledRewarded = 0;

    // Statistics of the current level.
    static int& goldEarned() { return currentLevelStatics().goldEarned; }
    static int& currentKilled() { return currentLevelStatics().totalKills; }
    static int& totalShootedArrows() { return currentLevelStatics().totalProjectileFired; }
    static int& totalHitArrow() { return currentLevelStatics().totalGeneralHit; }
    static int& totalHeadShots() { return currentLevelStatics().totalHeadShot; }
    static levelStars currentLevelStars() { return currentLevelStatics().get3Stars(); }
    static int currentLevelStarCount();

    // Level flow.
    static void playLevel(int i);
    static void delcareWin();
    static void delcareLose();
    static void tellSavingTrouble();
    static void gainInstance(gain& g);
    static void changeBackground();
    static bool isPlayerArrow(const engine::component& arrow);
    static void globalButtonClick();
    // Toggles pause (time scale 0 while paused).
    static void _pause();

    // Saved progress.
    static void loadGold();
    static void loadUnlockedLevel();
    static void loadNoAds();
    static void setGold(int i);
    static void setUnlockedLevel(int i);
    static void setNoAds(int value);
    // The most stars level `level` has been won with, 0 while it never was; a win with more
    // stars than before keeps the new count.
    static int levelBestStars(int level);
    static void recordLevelStars(int level, int stars);
    static bool noAds() { return false; }
    static void noAds(bool) {}

    // The catalogue.
    static void loadItems();
    static void setItemCount(itemType& it, int i);
    static void setItemUpg(itemType& it, int i);
    static void setSelectedItem(itemType& it, bool value);

    // Gold of kills, kept in memory until the next save.
    static void setGoldGain(int i);
    // The first showing of an enemy kind: pauses the game and opens the viewer on it; false
    // when the kind is not new or not an enemy.
    static bool announceNewUnit(itemType* unitItem);

    // Parts built on their own, reached through their services (contracts/services.hpp).
    static void applySession(itemType& item);
    static void control();
    static void showNewUnit(itemType* item);
    static void showAd();
    static void Contin_loadRewardAd();
    static void CONT_loadInterAd();

    // Button handlers. Buttons may also reach them by sending the handler's name as a
    // message to the controller's object ("_selectLevel" with an int).
    void _play();
    void _levels();
    void _retry();
    void _nextLeve();
    void _leftStage();
    void _rightStage();
    void _goToSelectLevels();
    void _closeWindow();
    void _okEnemy();
    void _selectLevel(int i);
    void _trophy();
    // The market's buttons.
    void _store();
    void _enemies();
    void _confirmPurchase();
    void _cancelPurchase();
    void _upgradeCurrentItem();
    void _okUpgrade();

    void on_create() override;
    void on_update() override;
    void on_fixed_update() override;
    void on_focus(bool focused) override;
    void on_message(std::string_view name, const std::any& arg) override;
    void on_destroy() override;

private:
    engine::routine ad_loaders();
};

}  // namespace game
