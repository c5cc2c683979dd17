/*
 * Turns the controller's ad requests into calls on the current client, and the client's
 * notifications into rewards, timer resets and follow-up steps. A rewarded video goes from
 * _showAd(), which records the reward, to Instance_OnAdRewarded(), which pays it. An interstitial
 * is prepared by CONT_loadInterAd() and shown by interstitial_break(), which leaves the next step
 * in afterAd() until A_OnAdClosed() runs it. start() has to succeed before a video can pay, as it
 * subscribes those handlers.
 */
#include "ads/king_ads.hpp"

#include <any>
#include <utility>

#include "ads/ad_client.hpp"
#include "contracts/info.hpp"
#include "contracts/meta.hpp"
#include "contracts/services.hpp"
#include "engine/log/log.hpp"
#include "engine/store/prefs.hpp"
#include "engine/time/clock.hpp"
#include "game/king.hpp"
#include "pool/music.hpp"

namespace game {

namespace {

ads::ad_request request() { return {meta::obj().adsConfig.testDevice}; }

float now() { return static_cast<float>(engine::time::now()); }

void request_rewarded_load() {
    ++ad_report::rewarded_loads();
    ads::client().rewarded_load(request(), meta::obj().unitAds[0]);
}

}  // namespace

bool king_ads::start(const std::string& appID) {
    ads::ad_client& c = ads::client();
    if (!c.initialise(appID)) return false;
    // The handlers live on the client object, so a client installed later has none until start()
    // runs again.
    c.on_rewarded = &king_ads::Instance_OnAdRewarded;
    c.on_rewarded_opening = &king_ads::Instance_OnAdOpening;
    c.on_rewarded_closed = &king_ads::Instance_OnAdClosed;
    return true;
}

void king_ads::Contin_loadRewardAd() {
    if (ads::client().rewarded_is_loaded()) return;
    request_rewarded_load();
}

void king_ads::CONT_loadInterAd() {
    // The interstitial on screen is not one still loading: replaced now, it would never hear
    // its close, and the pressure left over would bring the next one up at once.
    if (currentAd() && ads::client().showing()) return;
    // Nor is one whose close a break waits for (a silent ad closes at the next delivery).
    if (currentAd() && afterAd()) return;
    king* k = king::local().get();
    float interAdTimer = k ? k->interAdTimer : 0;
    // Requests are at least 5 seconds apart: one made at 12 sets the timer to 17, and calls before
    // 17 return here. Without a king the timer reads 0 and holds nothing back.
    if (now() < interAdTimer || (currentAd() && currentAd()->is_loaded())) return;
    // Destroying the old ad silences what it still has queued. A late failure from it would
    // otherwise reach A_OnAdFailedToLoad(), which destroys whatever currentAd() holds by then, the
    // new ad.
    if (currentAd()) currentAd()->destroy();
    if (k) k->interAdTimer = now() + 5;
    auto ad = ads::client().create_interstitial(meta::obj().adsConfig.adUnitId);
    ad->on_failed_to_load = &king_ads::A_OnAdFailedToLoad;
    ad->on_closed = &king_ads::A_OnAdClosed;
    ad->on_opening = &king_ads::A_OnAdOpening;
    ++ad_report::interstitial_loads();
    ad->load(request());
    currentAd() = std::move(ad);
}

void king_ads::showAd() {
    if (!currentAd()) CONT_loadInterAd();
    if (currentAd() && currentAd()->is_loaded()) {
        ++ad_report::interstitial_shown();
        ad_report::interstitials().push_back({engine::time::get().real_time(),
                                              king::isGame() && !king::isGameFinish(),
                                              own().break_now});
        currentAd()->show();
    }
}

// On false `next` is dropped without being called, so the caller has to go on by itself.
bool king_ads::interstitial_break(const std::string& where, std::function<void()> next) {
    // One at a time: a break while an ad is up (or its close is awaited) shows nothing more.
    if (king::adTimer() < 1.0f || afterAd() || ads::client().showing()) return false;
    if (!currentAd()) CONT_loadInterAd();
    if (!currentAd() || !currentAd()->is_loaded()) return false;
    // Set only around showAd(), which copies it into the report; an interstitial shown by a direct
    // showAd() is recorded with an empty name.
    own().break_now = where;
    // The close is queued and not run inside show(), so afterAd() can be filled after this call
    // and still be ready for A_OnAdClosed().
    showAd();
    own().break_now.clear();
    // Whatever the break leads to waits for the close; an empty one still marks the wait.
    afterAd() = next ? std::move(next) : [] {};
    return true;
}

void king_ads::_showAd(const std::string& name) {
    ++ad_report::rewarded_requested();
    const meta& m = meta::obj();
    // Only "ski" sets currentAdName here. For another name it must hold the offer already, because
    // the reward is taken from it and not from `name`.
    if (name == "ski") king::currentAdName() = m.unitAds[4];
    king::currentAdReward() = king::currentAdName();
    ads::ad_client& c = ads::client();
    if (c.rewarded_is_loaded()) {
        ++ad_report::rewarded_shown();
        c.rewarded_show();
        return;
    }
    services::show_tip("wait ad loading..");
    king* k = king::local().get();
    // A press at 30 that gets through sets the limit to 40; presses up to and including 40 show
    // the tip but request nothing.
    if (k && now() > k->timeSinceCalledRewarded) {
        k->timeSinceCalledRewarded = now() + 10;
        request_rewarded_load();
    }
}

// Pays by currentAdReward, as recorded at the button press. An unknown reward pays nothing and is
// left out of rewards_paid, though the tool tip still comes up if it exists.
void king_ads::Instance_OnAdRewarded() {
    ++ad_report::rewarded_completed();
    const std::string& r = king::currentAdReward();
    const info& config = info::i();
    screens_service& screens = services::screens();
    const bool tip = screens.find(screen::form_toolTip) != nullptr;
    auto say = [&](const std::string& text) {
        if (tip) screens.write(screen::form_toolTip, "text", text);
    };
    bool paid = true;
    if (r == "gift") {
        king::setGold(game::add_saturated(king::gold(), config.giftReward));
        say("you recieved " + std::to_string(config.giftReward));
    } else if (r == "gift2") {
        king::setGold(game::add_saturated(king::gold(), config.gift2));
        say("you recieved " + std::to_string(config.gift2));
    } else if (r == "ski") {
        king::setUnlockedLevel(king::unlockedLevel() + 1);
        say("you unlocked lvl " + std::to_string(king::unlockedLevel()));
    } else if (r == "bon" || r == "bon2") {
        // A level without info counts as bonus 0. With 40 earned and a bonus of 10, each step adds
        // 50; the sum is widened to long long first, so it cannot overflow int before
        // add_saturated() sees it.
        int bonus = king::currentLevelInfo() ? king::currentLevelInfo()->bonus : 0;
        int steps = r == "bon2" ? 2 : 1;
        engine::prefs::transaction one_commit;  // x3 pays twice, and lands as one
        for (int k = 0; k < steps; ++k)
            king::setGold(game::add_saturated(king::gold(),
                                              static_cast<long long>(king::goldEarned()) + bonus));
        say(r == "bon2" ? "you got x3 gold" : "you got x2 gold");
    } else {
        paid = false;
    }
    if (paid) ++ad_report::rewards_paid();
    if (tip) screens.show(screen::form_toolTip);
    // If the ad has already closed by the time this is delivered, showing() is false and the tip
    // is not brought up a second time.
    rewardSaidUnderAd() = paid && ads::client().showing();
}

void king_ads::Instance_OnAdOpening() {}

void king_ads::Instance_OnAdClosed() {
    if (!rewardSaidUnderAd()) return;
    rewardSaidUnderAd() = false;
    services::screens().show(screen::form_toolTip);
}

void king_ads::A_OnAdOpening() { king::adTimer() = 0; }

void king_ads::A_OnAdClosed() {
    // Reset at the close as well as at the opening, so time spent under the ad does not count
    // towards the next break.
    king::adTimer() = 0;
    if (currentAd()) currentAd()->destroy();
    // Emptied before the call, because CONT_loadInterAd() refuses while an ad is in hand and
    // afterAd() is set: a load requested by `next` would be lost.
    if (std::function<void()> next = std::exchange(afterAd(), {})) next();
}

void king_ads::A_OnAdFailedToLoad() {
    ++ad_report::interstitial_failed();
    // The destroyed ad stays in currentAd(). It no longer counts as loaded, so CONT_loadInterAd()
    // replaces it once the timer allows.
    if (currentAd()) currentAd()->destroy();
}

namespace {

// The controller's ad operations as the ads service.
class ads_over_client final : public ads_service {
public:
    outcome start(const std::string& appID) override {
        return king_ads::start(appID) ? outcome::done : outcome::failed;
    }
    outcome Contin_loadRewardAd() override {
        king_ads::Contin_loadRewardAd();
        return outcome::done;
    }
    outcome CONT_loadInterAd() override {
        king_ads::CONT_loadInterAd();
        return outcome::done;
    }
    outcome showAd() override {
        king_ads::showAd();
        return outcome::done;
    }
    outcome interstitial_break(const std::string& where, std::function<void()> next) override {
        return king_ads::interstitial_break(where, std::move(next)) ? outcome::done
                                                                    : outcome::failed;
    }
    outcome _showAd(const std::string& which) override {
        king_ads::_showAd(which);
        return outcome::done;
    }
};

}  // namespace

void king_ads::install() {
    static ads_over_client service;
    services::install(&service);
}

}  // namespace game
