/*
 * Carries notifications from the client's threads to the thread that runs the queue, and keeps one
 * client per game state. Both notify() forms queue a small call that finds its handler when run()
 * reaches it. client() fills an empty slot, so callers get an object in either case.
 */
#include "ads/ad_client.hpp"

#include "ads/silent_client.hpp"
#include "contracts/game_state.hpp"

namespace game::ads {

void notification_queue::post(std::function<void()> f) {
    std::lock_guard<std::mutex> lock(mutex_);
    waiting_.push_back(std::move(f));
}

void notification_queue::run() {
    for (;;) {
        std::vector<std::function<void()>> now;
        {
            // The lock covers only the swap: a handler that posts would otherwise lock the same
            // mutex twice.
            std::lock_guard<std::mutex> lock(mutex_);
            now.swap(waiting_);
        }
        if (now.empty()) return;
        for (auto& f : now) f();
    }
}

void ad_client::notify(std::function<void()> ad_client::*which) {
    queue_.post([this, which] {
        // A copy: the handler may replace itself.
        if (auto handler = this->*which) handler();
    });
}

void ad_client::notify(const std::shared_ptr<interstitial>& ad,
                       std::function<void()> interstitial::*which) {
    std::weak_ptr<interstitial> weak = ad;
    queue_.post([weak, which] {
        auto held = weak.lock();
        if (!held || held->destroyed()) return;
        if (auto handler = held.get()->*which) handler();
    });
}

namespace {
// The client of the game being played.
struct installed_client {
    std::unique_ptr<ad_client> c;
};
std::unique_ptr<ad_client>& slot() { return game::part<installed_client>().c; }
}  // namespace

ad_client& client() {
    auto& c = slot();
    if (!c) c = std::make_unique<silent_client>();
    return *c;
}

// Destroys the former client with its queue and handlers.
void install(std::unique_ptr<ad_client> c) { slot() = std::move(c); }

}  // namespace game::ads
