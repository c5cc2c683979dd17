/*
 * Advances the installed ad client each frame, then delivers, so notifications raised in update()
 * reach their handlers that same frame, and reads showing() last, after handlers may have changed
 * it.
 */
#include "ads/ad_host.hpp"

#include <memory>

#include "ads/ad_client.hpp"
#include "ads/offline_client.hpp"
#include "ads/silent_client.hpp"
#include "contracts/meta.hpp"
#include "engine/core/scene.hpp"
#include "engine/time/random.hpp"
#include "pool/music.hpp"

namespace game {

void ad_host::on_update() {
    ads::ad_client& c = ads::client();
    c.update(owner_scene().clock().real_time());
    c.deliver();
    music::duck(c.showing());
}

// No further on_update() would undo the ducking, so it is lifted here.
void ad_host::on_disable() { music::duck(false); }

void use_offline_ads(bool offline) {
    if (!offline) {
        ads::install(std::make_unique<ads::silent_client>());
        return;
    }
    const offline_ads& o = meta::obj().offlineAds;
    ads::offline_settings s;
    s.load_seconds = o.loadSeconds;
    s.failure_rate = o.failureRate;
    s.countdown = o.countdown;
    s.seed = engine::random::next_u64();
    ads::install(std::make_unique<ads::offline_client>(s));
}

}  // namespace game
