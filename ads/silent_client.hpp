#pragma once
// The client of headless runs and tests: every load succeeds at once and a shown ad is over
// at once, a rewarded video watched to the end. Nothing is drawn or heard.

#include "ads/ad_client.hpp"

namespace game::ads {

class silent_client : public ad_client {
public:
    bool initialise(const std::string& app_id) override;
    bool rewarded_is_loaded() const override { return rewarded_loaded_; }
    void rewarded_show() override;
    void rewarded_load(const ad_request& request, const std::string& unit_id) override;
    std::shared_ptr<interstitial> create_interstitial(const std::string& unit_id) override;
    bool showing() const override { return false; }
    void update(double) override {}

private:
    bool rewarded_loaded_ = false;
};

}  // namespace game::ads
