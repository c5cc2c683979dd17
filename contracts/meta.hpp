#pragma once
// The second configuration asset, "meta": the ads client's settings, the offer percentages
// and the hovering of flying stickmen.

#include <array>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine {
class load_context;
}

namespace game {

struct Ads {
    std::string appID;
    std::string adUnitId;
    // Every ad request names this device, which the network then serves test ads only.
    std::string testDevice;
};

// The stand-in ad client of the desktop build: how long a load takes, how many fail, how long
// an ad runs before it can be closed.
struct offline_ads {
    float loadSeconds = 2;
    float failureRate = 0.2f;
    float countdown = 5;
};

struct _fly_float {
    float min = -0.5f;
    float max = 0.5f;
    float period = 1;
};

struct meta {
    Ads adsConfig;
    // Entry 0 is the rewarded-video unit, entry 4 the offer a skip request pays ("ski"); the
    // list may be longer, never shorter.
    std::array<std::string, 5> unitAds;
    float precentToShowSkipLevel = 0.3f;
    float precentToShowGift2 = 0.3f;
    _fly_float m_fly_float;
    offline_ads offlineAds;

    // The asset "meta", looked up at every access (the asset database keeps it loaded).
    // Without the asset every value is its default.
    static const meta& obj();
    static meta read(const nlohmann::json& j, engine::load_context& ctx);
};

}  // namespace game
