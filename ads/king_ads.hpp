#pragma once
// The controller's ad operations: loading and showing rewarded videos and interstitials
// through the ad client, the rewards of the three offers, and the handlers of the client's
// notifications. The ad state that belongs to the controller (adTimer, currentAdName,
// currentAdReward, interAdTimer, timeSinceCalledRewarded) stays on king; the interstitial now
// in hand is kept here.

#include <memory>
#include <string>
#include <vector>

namespace game {

namespace ads {
class interstitial;
}

struct king_ads {
    static std::shared_ptr<ads::interstitial> currentAd;

    // Initialises the client with the app id and subscribes the rewarded-video handlers.
    // Throws (or returns false) when the client failed to start.
    static bool start(const std::string& appID);
    static void Contin_loadRewardAd();
    static void CONT_loadInterAd();
    static void showAd();
    // The three ad buttons: "gift", "bon" or "ski".
    static void _showAd(const std::string& name);

    static void Instance_OnAdRewarded();
    static void Instance_OnAdOpening();
    static void A_OnAdOpening();
    static void A_OnAdClosed();
    static void A_OnAdFailedToLoad();

    // Hooks these into the controller.
    static void install();
    static void reset();
};

// What the run asked of the ads, for the run report.
struct ad_report {
    static int rewarded_requested;  // ad button presses
    static int rewarded_loads;      // load requests of the rewarded video
    static int rewarded_shown;
    static int rewarded_completed;  // watched to the end
    static int rewards_paid;        // of those, the ones that paid something
    static int interstitial_loads;
    static int interstitial_failed;
    static int interstitial_shown;
    // When each interstitial was shown (seconds of running, paused time included) and
    // whether a level was being played then.
    struct showing {
        double at = 0;
        bool in_level = false;
    };
    static std::vector<showing> interstitials;
    static void reset();
};

}  // namespace game
