/*
 * Simulates an ad network by time alone. Requests wait in loads_ with their finishing time and an
 * outcome drawn in advance; update() moves now_ on, settles the due ones and drives the ad on
 * screen. open() starts a showing, finish_countdown() marks it watched and close() ends it, each
 * raising its notifications through notify(), so handlers run at a later deliver(). shown_ says
 * whether an ad is up, and the show calls refuse while one is.
 */
#include "ads/offline_client.hpp"

#include <algorithm>
#include <cmath>

#include "engine/assets/assets.hpp"
#include "engine/core/object.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/scene.hpp"
#include "engine/log/log.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_text.hpp"

namespace game::ads {

// Keeps a plain reference to its client, so load() and show() must not be called once the client
// is gone. It has to be owned by a shared_ptr, as create_interstitial() arranges, or
// shared_from_this() throws.
class offline_interstitial final : public interstitial,
                                   public std::enable_shared_from_this<offline_interstitial> {
public:
    explicit offline_interstitial(offline_client& owner) : owner_(owner) {}
    void load(const ad_request& request) override {
        if (destroyed_) return;
        owner_.last_test_device_ = request.test_device;
        loaded_ = false;
        owner_.start_load(shared_from_this());
    }
    bool is_loaded() const override { return loaded_ && !destroyed_; }
    void show() override {
        if (!is_loaded() || owner_.showing()) return;
        loaded_ = false;  // an interstitial is shown once
        owner_.open(offline_client::shown_kind::interstitial, shared_from_this());
    }
    void destroy() override {
        destroyed_ = true;
        loaded_ = false;
    }

    bool loaded_ = false;

private:
    offline_client& owner_;
};

namespace {

const char* const panel_prefab = "prefabs/ui/ad_panel";

// One SplitMix64 step: the state advances by a constant and a copy of it is mixed, so equal seeds
// give equal sequences.
std::uint64_t splitmix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

void set_text(engine::object* panel, const char* child, const std::string& text) {
    if (!panel) return;
    if (engine::object* o = panel->find(child))
        if (auto* t = o->get_component_in_children<engine::ui_text>(true)) t->text = text;
}

void set_shown(engine::object* panel, const char* child, bool on) {
    if (!panel) return;
    if (engine::object* o = panel->find(child)) o->set_active(on);
}

}  // namespace

offline_client::offline_client(offline_settings s) : settings_(s), rng_(s.seed) {}

bool offline_client::initialise(const std::string&) { return true; }

bool offline_client::draw_failure() {
    // The top 53 bits scaled by 2^-53 give a value from 0 up to but not including 1. A rate of 0
    // therefore never fails, a rate of 1 always does, and 0.25 fails for draws below 0.25.
    double u = static_cast<double>(splitmix(rng_) >> 11) * 0x1.0p-53;
    return u < settings_.failure_rate;
}

void offline_client::start_load(const std::shared_ptr<offline_interstitial>& ad) {
    // A second request for one ad starts its wait again.
    loads_.erase(std::remove_if(
                     loads_.begin(), loads_.end(),
                     [&](const pending_load& l) { return ad && !l.rewarded && l.ad.lock() == ad; }),
                 loads_.end());
    // A null ad marks the rewarded video. The outcome is drawn at the request, so it depends on
    // the order of requests and not on frame timing. With a wait of 2 seconds, a request at 10 is
    // ready at 12.
    loads_.push_back({ad, !ad, now_ + settings_.load_seconds, draw_failure()});
}

void offline_client::rewarded_load(const ad_request& request, const std::string&) {
    last_test_device_ = request.test_device;
    // There is one rewarded video, so a request while it is loaded or loading is ignored and uses
    // up no draw.
    if (rewarded_loaded_ || rewarded_loading_) return;
    rewarded_loading_ = true;
    start_load(nullptr);
}

std::shared_ptr<interstitial> offline_client::create_interstitial(const std::string&) {
    return std::make_shared<offline_interstitial>(*this);
}

void offline_client::rewarded_show() {
    if (!rewarded_loaded_ || showing()) return;
    rewarded_loaded_ = false;  // the video is spent; the loader fetches the next one
    open(shown_kind::rewarded, nullptr);
}

void offline_client::open(shown_kind kind, std::shared_ptr<offline_interstitial> ad) {
    shown_ = kind;
    shown_ad_ = std::move(ad);
    shown_at_ = now_;
    watched_ = false;
    if (kind == shown_kind::rewarded)
        notify(&ad_client::on_rewarded_opening);
    else
        notify(shown_ad_, &interstitial::on_opening);
    engine::scene* s = engine::scene::current();
    auto prefab = s ? engine::assets::load_prefab(panel_prefab) : nullptr;
    if (!prefab) {
        if (s) engine::log::error(std::string("no ") + panel_prefab);
        // Without a panel the ad still counts as shown: update() runs its countdown and
        // finish_countdown() closes it.
        return;
    }
    engine::object& p = engine::instantiate(*prefab);
    panel_ = engine::handle<engine::object>(&p);
    set_text(&p, "frame/kind",
             kind == shown_kind::rewarded ? "rewarded video: watch to the end for your reward"
                                          : "interstitial");
    for (const char* name : {"close", "skip"})
        if (engine::object* b = p.find(name))
            if (auto* button = b->get_component<engine::ui_button>())
                // The client in office when pressed: a panel never outlives its scene, but the
                // client may have been replaced meanwhile.
                button->add_listener([] {
                    // The cast gives null when another kind of client is installed, and the press
                    // then does nothing.
                    if (auto* c = dynamic_cast<offline_client*>(&client())) c->close();
                });
    refresh_panel();
}

double offline_client::remaining() const {
    if (!showing()) return 0;
    return std::max(0.0, settings_.countdown - (now_ - shown_at_));
}

engine::object* offline_client::panel() const { return panel_.get(); }

void offline_client::refresh_panel() {
    engine::object* p = panel_.get();
    double left = remaining();
    bool done = left <= 0;
    // Rounded up, so 2.5 seconds left reads 3 and the label never shows 0 while time remains.
    set_text(p, "frame/countdown", done ? "" : std::to_string(static_cast<int>(std::ceil(left))));
    // A run-out countdown would stay as an empty disc; close takes over from it.
    set_shown(p, "frame/countdown", !done);
    set_shown(p, "close", done);
    // Only a rewarded video can be left early; an interstitial has no button until its countdown
    // is over.
    set_shown(p, "skip", !done && shown_ == shown_kind::rewarded);
}

void offline_client::finish_countdown() {
    if (watched_) return;
    // Set before anything else, since update() calls this every frame once the time is up and
    // close() calls it too: the reward is raised once, and the close() below cannot recurse
    // further.
    watched_ = true;
    if (shown_ == shown_kind::rewarded) notify(&ad_client::on_rewarded);
    // Without a panel nobody can press close: the ad closes itself.
    if (!panel_) close();
}

void offline_client::close() {
    if (!showing()) return;
    // With a countdown of 0 a close can come before update() has finished the ad. Finishing it
    // first puts the reward ahead of the closed notification.
    if (remaining() <= 0) finish_countdown();
    if (!showing()) return;  // finishing closed it already
    if (shown_ == shown_kind::rewarded)
        notify(&ad_client::on_rewarded_closed);
    else
        notify(shown_ad_, &interstitial::on_closed);
    shown_ = shown_kind::none;
    // The queued notification holds the ad only weakly, so on_closed is heard only if someone else
    // still owns the ad.
    shown_ad_.reset();
    if (engine::object* p = panel_.get()) engine::destroy(*p);
    panel_ = {};
}

void offline_client::update(double now) {
    now_ = now;
    // Loads finish in the order they were asked for; an ad freed meanwhile is forgotten.
    std::vector<pending_load> still;
    for (auto& l : loads_) {
        if (now_ < l.ready_at) {
            still.push_back(l);
            continue;
        }
        if (l.rewarded) {
            // A failed rewarded load raises no notification; clearing this flag is what lets the
            // next request through.
            rewarded_loading_ = false;
            rewarded_loaded_ = !l.fails;
        } else if (auto ad = l.ad.lock(); ad && !ad->destroyed()) {
            ad->loaded_ = !l.fails;
            // This only queues the call, so no handler can start a load and change loads_ during
            // the loop.
            if (l.fails) notify(ad, &interstitial::on_failed_to_load);
        }
    }
    loads_ = std::move(still);
    if (showing()) {
        if (remaining() <= 0) finish_countdown();
        // If the ad has just closed, panel_ is empty and the helpers ignore the null panel.
        refresh_panel();
    }
}

}  // namespace game::ads
