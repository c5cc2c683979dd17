#pragma once
// The client of the desktop build and of tests: no network. A load takes a set time and fails
// at a set rate (drawn from a generator of its own, seeded, so a seed repeats a run). A shown
// ad is a full-screen placeholder panel drawn by the game ("prefabs/ui/ad_panel"): a label, a
// countdown, and a close button once the countdown has run. A rewarded video pays only when
// its countdown has run to the end; its "skip" button closes it early for nothing.

#include <cstdint>
#include <memory>
#include <vector>

#include "ads/ad_client.hpp"
#include "engine/core/handle.hpp"

namespace engine {
class object;
}

namespace game::ads {

struct offline_settings {
    double load_seconds = 2;  // from a load request to loaded (or failed)
    double failure_rate = 0;  // 0 to 1: the share of loads that fail
    double countdown = 5;     // seconds an ad runs before it can be closed
    std::uint64_t seed = 1;
};

class offline_interstitial;

class offline_client : public ad_client {
public:
    explicit offline_client(offline_settings s);

    bool initialise(const std::string& app_id) override;
    bool rewarded_is_loaded() const override { return rewarded_loaded_; }
    void rewarded_show() override;
    void rewarded_load(const ad_request& request, const std::string& unit_id) override;
    std::shared_ptr<interstitial> create_interstitial(const std::string& unit_id) override;
    bool showing() const override { return shown_ != shown_kind::none; }
    void update(double now) override;

    // The panel of the ad on screen; nullptr when none is up (or no scene could show it).
    engine::object* panel() const;
    // Seconds left before the ad on screen may be closed.
    double remaining() const;
    // What the panel's buttons do: closes the ad on screen (early: a rewarded video pays
    // nothing). Nothing happens when no ad is up.
    void close();

    const offline_settings& settings() const { return settings_; }
    // The last request's test device, as a network would log it.
    const std::string& last_test_device() const { return last_test_device_; }

private:
    friend class offline_interstitial;
    enum class shown_kind { none, rewarded, interstitial };
    struct pending_load {
        std::weak_ptr<offline_interstitial> ad;
        bool rewarded = false;
        double ready_at = 0;
        bool fails = false;
    };

    bool draw_failure();
    // nullptr: the rewarded video.
    void start_load(const std::shared_ptr<offline_interstitial>& ad);
    void open(shown_kind kind, std::shared_ptr<offline_interstitial> ad);
    void refresh_panel();
    void finish_countdown();

    offline_settings settings_;
    std::uint64_t rng_;
    double now_ = 0;
    std::vector<pending_load> loads_;
    bool rewarded_loaded_ = false;
    bool rewarded_loading_ = false;
    std::string last_test_device_;

    shown_kind shown_ = shown_kind::none;
    std::shared_ptr<offline_interstitial> shown_ad_;
    double shown_at_ = 0;
    bool watched_ = false;
    engine::handle<engine::object> panel_;
};

}  // namespace game::ads
