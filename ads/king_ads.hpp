#pragma once
// The controller's ad operations: loading and showing rewarded videos and interstitials
// through the ad client, the rewards of the three offers, and the handlers of the client's
// notifications. The ad state that belongs to the controller (adTimer, currentAdName,
// currentAdReward, interAdTimer, timeSinceCalledRewarded) stays on king; the interstitial now
// in hand is kept here, in a part of the game state.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "contracts/game_state.hpp"

namespace game {

namespace ads {
class interstitial;
}

struct king_ads {
    // What the ads keep of the game being played.
    struct kept {
        std::shared_ptr<ads::interstitial> currentAd;
        std::function<void()> afterAd;
        bool rewardSaidUnderAd = false;
        std::string break_now;  // the break an interstitial is shown at, for the report
    };
    static kept& own() { return game::part<kept>(); }

    static std::shared_ptr<ads::interstitial>& currentAd() { return own().currentAd; }

    // Initialises the client with the app id and subscribes the rewarded-video handlers.
    // Throws (or returns false) when the client failed to start.
    static bool start(const std::string& appID);
    static void Contin_loadRewardAd();
    static void CONT_loadInterAd();
    static void showAd();
    // The only moments an interstitial shows (the ads service's interstitial_break): due and
    // loaded, it shows and `next` waits for its close; true then. Never over a level being
    // played, a pause, a box or the market: nothing else asks for one.
    static bool interstitial_break(const std::string& where, std::function<void()> next);
    // What comes after the interstitial on screen, run when it closes.
    static std::function<void()>& afterAd() { return own().afterAd; }
    // The three ad buttons: "gift", "bon" or "ski".
    static void _showAd(const std::string& name);

    static void Instance_OnAdRewarded();
    static void Instance_OnAdOpening();
    // A reward paid while the video still covers the screen said so under it: the tool tip
    // comes up again once the video is closed, so the player reads it.
    static void Instance_OnAdClosed();
    static bool& rewardSaidUnderAd() { return own().rewardSaidUnderAd; }
    static void A_OnAdOpening();
    static void A_OnAdClosed();
    static void A_OnAdFailedToLoad();

    // Hooks these into the controller.
    static void install();
};

// What the game asked of the ads, for the run report.
struct ad_report {
    // When each interstitial was shown (seconds of running, paused time included), whether
    // a level was being played then (a level whose result is out is not), and at which break:
    // "result" (between a result panel's button and what it leads to), "menu" or "levels".
    struct showing {
        double at = 0;
        bool in_level = false;
        std::string where;
    };
    struct kept {
        int rewarded_requested = 0;  // ad button presses
        int rewarded_loads = 0;      // load requests of the rewarded video
        int rewarded_shown = 0;
        int rewarded_completed = 0;  // watched to the end
        int rewards_paid = 0;        // of those, the ones that paid something
        int interstitial_loads = 0;
        int interstitial_failed = 0;
        int interstitial_shown = 0;
        std::vector<showing> interstitials;
    };
    static kept& own() { return game::part<kept>(); }

    static int& rewarded_requested() { return own().rewarded_requested; }
    static int& rewarded_loads() { return own().rewarded_loads; }
    static int& rewarded_shown() { return own().rewarded_shown; }
    static int& rewarded_completed() { return own().rewarded_completed; }
    static int& rewards_paid() { return own().rewards_paid; }
    static int& interstitial_loads() { return own().interstitial_loads; }
    static int& interstitial_failed() { return own().interstitial_failed; }
    static int& interstitial_shown() { return own().interstitial_shown; }
    static std::vector<showing>& interstitials() { return own().interstitials; }
};

}  // namespace game
