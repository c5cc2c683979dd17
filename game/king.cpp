#include "game/king.hpp"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "contracts/camera_shocker.hpp"
#include "contracts/extensions.hpp"
#include "contracts/feel.hpp"
#include "contracts/gain.hpp"
#include "contracts/info.hpp"
#include "contracts/meta.hpp"
#include "contracts/unit_contract.hpp"
#include "engine/assets/assets.hpp"
#include "engine/core/layers.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scene.hpp"
#include "engine/log/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/store/prefs.hpp"
#include "engine/time/clock.hpp"
#include "engine/time/random.hpp"
#include "engine/ui/ui_button.hpp"
#include "pool/pool.hpp"

namespace game {

// The controller's own statics, each named once with its value in a fresh process: the
// definitions and the reset are both made from this list. The ones the rules below the
// controller share are references into `battle`, which resets them.
using item_session = std::map<item_groups, std::shared_ptr<itemType>>;
#define KING_STATICS(X)                                    \
    X(engine::handle<king>, local, )                       \
    X(int, gold, 0)                                        \
    X(std::vector<std::shared_ptr<itemType>>, items, )     \
    X(float, adTimer, 0)                                   \
    X(float, timerPause, 0)                                \
    X(int, currentLevel, 0)                                \
    X(std::shared_ptr<level>, currentLevelInfo, )          \
    X(item_session, selectedSession, )                     \
    X(engine::handle<engine::object>, mainEffectsObject, ) \
    X(float, goldGainTimer, 0)                             \
    X(int, currentLevelMaxEnemys, 0)                       \
    X(float, currentLevelMaxTime, 0)                       \
    X(float, toDeclare, 0)                                 \
    X(std::optional<bool>, declareValue, )                 \
    X(std::shared_ptr<itemType>, currentOpenedItem, )      \
    X(bool, dontReportThisGold, false)                     \
    X(int, maxLevels, 0)                                   \
    X(bool, isGameFinish, false)                           \
    X(std::string, currentAdReward, )                      \
    X(bool, isCurrentShowEnemyPausing, false)              \
    X(std::string, currentAdName, )                        \
    X(std::optional<bool>, declaredResult, )               \
    X(std::vector<king::played>, results, )                \
    X(std::vector<king::spent>, purchases, )               \
    X(std::vector<king::spent>, upgrades, )                \
    X(bool, _selected_come_from_local, false)              \
    X(bool, savingTroubleSaid, false)

#define KING_DEFINE(type, name, value) type king::name{value};
KING_STATICS(KING_DEFINE)
#undef KING_DEFINE

int& king::unlockedLevel = battle::unlockedLevel;
bool& king::isPause = battle::isPause;
bool& king::isGame = battle::isGame;
std::vector<engine::handle<gameo>>& king::gameos = battle::gameos;
engine::handle<unit_contract>& king::currentCastle = battle::castle;
engine::handle<unit_contract>& king::currentGuard = battle::guard;
int& king::currentGlobalLevelID = battle::currentGlobalLevelID;
bool& king::isRemoveAllGameos = battle::isRemoveAllGameos;
levelStatics& king::currentLevelStatics = battle::statics;

void king::reset() {
// NOLINTNEXTLINE(bugprone-macro-parentheses): a type in braces cannot be parenthesised
#define KING_RESET(type, name, value) name = type{value};
    KING_STATICS(KING_RESET)
#undef KING_RESET
}
#undef KING_STATICS

int king::currentLevelStarCount() {
    // Each flag present adds one, so survive and accuracy without defend make 2.
    levelStars s = currentLevelStars();
    return int(has(s, levelStars::survive)) + int(has(s, levelStars::defend)) +
           int(has(s, levelStars::accuracy));
}

bool king::isPlayerArrow(const engine::component& arrow) { return is_player_arrow(arrow); }

void king::globalButtonClick() { services::sound().play("click1"); }

// An exception from the player's side passes through here; the catalogue catches it and gives up
// the selection.
void king::applySession(itemType& item) { services::player().applySession(item); }

void king::control() { services::player().control(); }

void king::showNewUnit(itemType* item) { services::purchases().showNewUnit(item); }

void king::showAd() { services::ads().showAd(); }

void king::Contin_loadRewardAd() { services::ads().Contin_loadRewardAd(); }

void king::CONT_loadInterAd() { services::ads().CONT_loadInterAd(); }

void king::on_create() {
    // A scene that game code does not talk to (the asset check builds one to look at it)
    // starts no game.
    if (engine::scene::current() != &owner_scene()) return;
    engine::time::set_target_frame_rate(60);
    // Set before anything is loaded, because code called during loading already refers to the
    // controller through local.
    local = engine::handle<king>(this);
    battle::runner = engine::handle<engine::behaviour>(this);
    maxLevels = engine::assets::count("lvls");
    try {
        mainEffectsObject = engine::handle<engine::object>(owner_scene().find("effects"));
        // A program without an ads client has nothing to report to the player.
        if (services::ads().start(meta::obj().adsConfig.appID) == outcome::failed)
            throw std::runtime_error("the ads client did not start");
    } catch (const std::exception&) {
        // A failed start is only reported: loading goes on below and the game runs without the ads
        // client.
        services::show_tip("error 100, report now");
    }
    loadGold();
    loadUnlockedLevel();
    loadItems();
    loadNoAds();
    CameraShocker::init();
    services::screens().refresh_all_shown();
    // Orders the items by the numeric value of their group. The sort is stable, so items within a
    // group keep the order they were loaded in.
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
        return static_cast<int>(a->group) < static_cast<int>(b->group);
    });
    // Only buttons that exist in the scene now get the click sound; one created later has to add
    // the listener itself.
    for (engine::ui_button* b : owner_scene().find_all<engine::ui_button>(true))
        b->add_listener(&king::globalButtonClick);
    // Comes after the loading above, so that the level starts with the saved gold, progress and
    // items in place.
    playLevel(0);
    start_routine(ad_loaders());
}

// Asks for both kinds of ad 3 seconds after the start and then every 10 seconds: at 3, 13, 23 and
// so on. The loop has no end of its own.
engine::routine king::ad_loaders() {
    co_await engine::seconds(3);
    for (;;) {
        Contin_loadRewardAd();
        CONT_loadInterAd();
        co_await engine::seconds(10);
    }
}

void king::on_destroy() {
    // If another controller has already taken over local, destroying this one must not clear the
    // handles that now point to the new one.
    if (local.get() == this) {
        local = {};
        battle::runner = {};
    }
}

void king::on_update() {
    CameraShocker::update();
    control();
    // The pause's length, on real time: a pause shows no interstitial however long it lasts
    // (they show only at the breaks of the ads service), but it is kept for the record.
    if (isPause) timerPause += static_cast<float>(engine::time::get().unscaled_delta());
    tellSavingTrouble();
}

// A store that cannot save (a full disk, a file another program holds) keeps every change and
// tries again; the player is told once while it lasts, and once more if it starts again after
// saving has come back.
void king::tellSavingTrouble() {
    const engine::prefs::save_status status = engine::prefs::global().status();
    if (status.state == engine::prefs::saving::failing) {
        if (savingTroubleSaid) return;
        savingTroubleSaid = true;
        services::show_tip(status.disk_full ? savingDiskFullTip : savingFailsTip);
    } else if (status.state == engine::prefs::saving::saved) {
        savingTroubleSaid = false;
    }
}

void king::on_fixed_update() {
    const ADS_Show_set& ads = info::i().aDS_Show_Set;
    float dt = static_cast<float>(engine::time::delta());
    float now = static_cast<float>(engine::time::now());
    // The pressure grows here; a due interstitial waits for a break that interrupts nothing.
    adTimer += dt * ads.by_time();
    if (isGame && now > goldGainTimer) {
        setGold(gold);
        goldGainTimer = now + 1.5f;
    }
    if (declareValue) {
        toDeclare -= dt;
        if (toDeclare <= 0) {
            if (*declareValue)
                delcareWin();
            else
                delcareLose();
            toDeclare = 0;
            declareValue.reset();
        }
    }
}

void king::on_focus(bool focused) {
    // Pauses only a running level. Getting the focus back does not resume it; that takes a _play
    // message.
    if (!focused && isGame && !isPause) _pause();
}

// Names must match exactly, with the spelling used here, such as _nextLeve. An unknown name is
// ignored without a log entry.
void king::on_message(std::string_view name, const std::any& arg) {
    if (name == "_pause")
        _pause();
    else if (name == "_play")
        _play();
    else if (name == "_levels")
        _levels();
    else if (name == "_retry")
        _retry();
    else if (name == "_nextLeve")
        _nextLeve();
    else if (name == "_leftStage")
        _leftStage();
    else if (name == "_rightStage")
        _rightStage();
    else if (name == "_goToSelectLevels")
        _goToSelectLevels();
    else if (name == "_closeWindow")
        _closeWindow();
    else if (name == "_okEnemy")
        _okEnemy();
    else if (name == "_trophy")
        _trophy();
    else if (name == "_store")
        _store();
    else if (name == "_enemies")
        _enemies();
    else if (name == "_confirmPurchase")
        _confirmPurchase();
    else if (name == "_cancelPurchase")
        _cancelPurchase();
    else if (name == "_upgradeCurrentItem")
        _upgradeCurrentItem();
    else if (name == "_okUpgrade")
        _okUpgrade();
    else if (name == "_showAd") {
        // The cast needs the exact stored type: a plain string literal is held as const char*,
        // gives null here and shows no ad.
        if (const auto* which = std::any_cast<std::string>(&arg)) services::ads()._showAd(*which);
    } else if (name == "_selectLevel") {
        // Here too the type must be exactly int; a long or an empty argument ends in the logged
        // error.
        if (const int* i = std::any_cast<int>(&arg))
            _selectLevel(*i);
        else
            engine::log::error("_selectLevel needs a level number", this);
    }
}

}  // namespace game
