#pragma once
// The game's own facade over an online game-services client (leaderboards, achievements).
// The client that comes with the game is inert: nobody is ever signed in and nothing is
// loaded or reported. A working client derives from the facade and is installed in its
// place; callbacks must then be delivered on the main thread.

#include <functional>
#include <string>
#include <vector>

namespace game {

struct ServicesConsts {
    static constexpr const char* leaderboard_gold = "arrowkeep.leaderboard.gold";
    static constexpr const char* leaderboard_unlocked_level =
        "arrowkeep.leaderboard.unlocked_level";
    static constexpr const char* achievement_membership = "arrowkeep.achievement.membership";
};

struct ServicesIds {
    static constexpr const char* leaderboard_reach_level = ServicesConsts::leaderboard_gold;
};

// One leaderboard entry.
struct tick {
    int value = 0;
};

class GameServicesPlatform {
public:
    virtual ~GameServicesPlatform() = default;

    // The facade the game talks to: the inert client unless another was installed.
    static GameServicesPlatform& Instance();
    // Puts a client behind the facade; nullptr brings back the inert one. The caller keeps
    // ownership and must uninstall it before destroying it.
    static void install(GameServicesPlatform* client);

    virtual bool IsAuthenticated() const { return false; }
    // The callbacks come by value: a client keeps them until the platform answers.
    virtual void LoadScores(const std::string& /*leaderboard*/,
                            // NOLINTNEXTLINE(performance-unnecessary-value-param)
                            std::function<void(const std::vector<tick>&)> /*done*/) {}
    virtual void ReportScore(int /*value*/, const std::string& /*leaderboard*/,
                             // NOLINTNEXTLINE(performance-unnecessary-value-param)
                             std::function<void(const std::string&)> /*done*/) {}
    virtual void UnlockAchievement(const std::string& /*achievement*/) {}
    virtual void ShowLeaderboardUI() {}
};

}  // namespace game
