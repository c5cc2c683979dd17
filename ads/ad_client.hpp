#pragma once
// The advertising client as the game sees it: rewarded videos and interstitials, loaded on
// request and shown full screen. The phone's ad network plugs in behind this interface; on the
// desktop the offline client stands in for it, and headless runs use the silent one. Nothing
// outside ads/ knows which client runs.
//
// Notifications may be raised on any thread of the client's; they are queued and handed to
// the subscribers only in deliver(), which the game calls on its main thread every frame.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace game::ads {

// What every load asks of the network: the device named here always gets test ads.
struct ad_request {
    std::string test_device;
};

class interstitial {
public:
    virtual ~interstitial() = default;
    virtual void load(const ad_request& request) = 0;
    virtual bool is_loaded() const = 0;
    virtual void show() = 0;
    // Releases the ad; it loads and shows nothing afterwards and raises no more notifications.
    virtual void destroy() = 0;
    bool destroyed() const { return destroyed_; }

    std::function<void()> on_failed_to_load;
    std::function<void()> on_closed;
    std::function<void()> on_opening;

protected:
    bool destroyed_ = false;
};

// Notifications waiting for the main thread. Safe to post from any thread.
class notification_queue {
public:
    void post(std::function<void()> f);
    // Runs what was posted, oldest first, including what those calls post meanwhile.
    void run();

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> waiting_;
};

class ad_client {
public:
    virtual ~ad_client() = default;

    // False, or an exception, when the client could not start.
    virtual bool initialise(const std::string& app_id) = 0;

    // The rewarded video: one object of the client, reloaded after every show.
    virtual bool rewarded_is_loaded() const = 0;
    virtual void rewarded_show() = 0;
    virtual void rewarded_load(const ad_request& request, const std::string& unit_id) = 0;
    // Raised once for each video watched to the end.
    std::function<void()> on_rewarded;
    std::function<void()> on_rewarded_opening;
    std::function<void()> on_rewarded_closed;

    virtual std::shared_ptr<interstitial> create_interstitial(const std::string& unit_id) = 0;

    // Whether an ad covers the screen now (the music turns down meanwhile).
    virtual bool showing() const = 0;

    // Main thread, every frame: `now` is real seconds (an ad runs while the game is paused).
    virtual void update(double now) = 0;
    void deliver() { queue_.run(); }

    // Raise a notification: the handler runs at the next deliver(), looked up then, so a
    // handler changed meanwhile is respected. An interstitial destroyed or freed meanwhile
    // hears nothing.
    void notify(std::function<void()> ad_client::*which);
    void notify(const std::shared_ptr<interstitial>& ad,
                std::function<void()> interstitial::*which);

private:
    notification_queue queue_;
};

// The client the game being played talks to; the silent one until the program installs
// another. Each game state has its own: a new game starts with none loaded.
ad_client& client();
void install(std::unique_ptr<ad_client> c);

}  // namespace game::ads
