// The player's progress in the key-value store: gold, unlocked level, the no-ads flag and the
// best stars of each level won. Every change is written through at once; gold and level are
// also offered to the leaderboard.

#include <algorithm>
#include <string>

#include "contracts/info.hpp"
#include "contracts/services.hpp"
#include "engine/log/log.hpp"
#include "engine/store/prefs.hpp"
#include "game/game_services.hpp"
#include "game/king.hpp"
#include "game/pref_keys.hpp"
#include "game/progress_store.hpp"

namespace game {

namespace {
engine::prefs& store() { return engine::prefs::global(); }

int clamp_level(int v) { return std::max(1, std::min(v, king::maxLevels())); }

// The stored value, or `fallback` written and used when the key is absent.
int load_or_create(const char* key, int fallback) {
    if (store().has(key)) return store().get(key);
    progress_store().set(key, fallback);
    return fallback;
}
}  // namespace

void king::loadGold() {
    auto& services = GameServicesPlatform::Instance();
    if (services.IsAuthenticated())
        services.LoadScores(ServicesConsts::leaderboard_gold, [](const std::vector<tick>& got) {
            if (!got.empty()) gold() = got.front().value;
        });
    gold() = load_or_create(prefKeys::gold, info::i().defaultGold);
    // No play spends below nothing: a negative gold is a damaged or edited store.
    if (gold() < 0) {
        engine::log::warning("the saved gold is below 0 (" + std::to_string(gold()) +
                             "): it is taken as 0");
        gold() = 0;
    }
}

void king::loadUnlockedLevel() {
    auto& services = GameServicesPlatform::Instance();
    if (services.IsAuthenticated())
        services.LoadScores(ServicesConsts::leaderboard_unlocked_level,
                            [](const std::vector<tick>& got) {
                                if (!got.empty()) unlockedLevel() = clamp_level(got.front().value);
                            });
    unlockedLevel() =
        clamp_level(load_or_create(prefKeys::unlockedLevel, info::i().defaultUnlockedLevel));
}

void king::loadNoAds() {
    if (!store().has(prefKeys::noAds)) progress_store().set(prefKeys::noAds, 0);
}

void king::setGold(int i) {
    auto& services = GameServicesPlatform::Instance();
    if (!dontReportThisGold() && services.IsAuthenticated())
        services.ReportScore(i, ServicesConsts::leaderboard_gold, [](const std::string&) {});
    gold() = i;
    progress_store().set(prefKeys::gold, i);
    services::screens().refresh_all_shown();
}

void king::setUnlockedLevel(int i) {
    if (i <= 0 || i > maxLevels()) return;
    auto& services = GameServicesPlatform::Instance();
    if (services.IsAuthenticated())
        services.ReportScore(i, ServicesConsts::leaderboard_unlocked_level,
                             [](const std::string&) {});
    unlockedLevel() = i;
    progress_store().set(prefKeys::unlockedLevel, i);
    services::screens().refresh_all_shown();
}

void king::setNoAds(int value) {
    auto& services = GameServicesPlatform::Instance();
    if (services.IsAuthenticated())
        services.UnlockAchievement(ServicesConsts::achievement_membership);
    progress_store().set(prefKeys::noAds, value);
    services::screens().refresh_all_shown();
}

namespace {
std::string stars_key(int level) { return prefKeys::levelStars + std::to_string(level); }
}  // namespace

int king::levelBestStars(int level) { return std::clamp(store().get(stars_key(level), 0), 0, 3); }

void king::recordLevelStars(int level, int stars) {
    stars = std::clamp(stars, 0, 3);
    if (stars > levelBestStars(level)) progress_store().set(stars_key(level), stars);
}

void king::_trophy() {
    auto& platform = GameServicesPlatform::Instance();
    if (platform.IsAuthenticated())
        platform.ShowLeaderboardUI();
    else
        services::show_tip("sign in to see the leaderboard");  // rather than nothing at all
}

}  // namespace game
