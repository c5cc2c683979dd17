/*
 * Settles ads without waiting: a load only sets a flag, and a show clears it and posts the
 * notifications of a whole viewing in order, which reach the handlers at the next deliver().
 */
#include "ads/silent_client.hpp"

namespace game::ads {
namespace {

class silent_interstitial final : public interstitial,
                                  public std::enable_shared_from_this<silent_interstitial> {
public:
    explicit silent_interstitial(ad_client& owner) : owner_(owner) {}
    // A destroyed ad stays unloaded.
    void load(const ad_request&) override { loaded_ = !destroyed_; }
    bool is_loaded() const override { return loaded_ && !destroyed_; }
    void show() override {
        if (!is_loaded()) return;
        loaded_ = false;
        owner_.notify(shared_from_this(), &interstitial::on_opening);
        // Skipped at delivery if the opening handler destroys the ad.
        owner_.notify(shared_from_this(), &interstitial::on_closed);
    }
    void destroy() override {
        destroyed_ = true;
        loaded_ = false;
    }

private:
    ad_client& owner_;
    bool loaded_ = false;
};

}  // namespace

bool silent_client::initialise(const std::string&) { return true; }

void silent_client::rewarded_show() {
    if (!rewarded_loaded_) return;
    // Spent by this show; another needs a new rewarded_load().
    rewarded_loaded_ = false;
    notify(&ad_client::on_rewarded_opening);
    notify(&ad_client::on_rewarded);
    notify(&ad_client::on_rewarded_closed);
}

void silent_client::rewarded_load(const ad_request&, const std::string&) {
    rewarded_loaded_ = true;
}

std::shared_ptr<interstitial> silent_client::create_interstitial(const std::string&) {
    return std::make_shared<silent_interstitial>(*this);
}

}  // namespace game::ads
