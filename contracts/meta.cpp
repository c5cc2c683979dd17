/*
 * Reads the "meta" asset into one settings record, reporting and correcting values outside their
 * limits. meta::obj() is the way in for the rest of the program and gets the record through
 * cached_record, while the read_value overloads handle the nested parts.
 */
#include "contracts/meta.hpp"

#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "contracts/asset_source.hpp"
#include "contracts/record_read.hpp"
#include "engine/assets/assets.hpp"

namespace game {

bool read_value(const nlohmann::json& j, Ads& v, load_context& c) {
    record_members m(j, c);
    m("appID", v.appID)("adUnitId", v.adUnitId)("testDevice", v.testDevice);
    return m.is_object();
}

bool read_value(const nlohmann::json& j, offline_ads& v, load_context& c) {
    record_members m(j, c);
    m("loadSeconds", v.loadSeconds)("failureRate", v.failureRate)("countdown", v.countdown);
    if (v.failureRate < 0 || v.failureRate > 1) c.error_at("/failureRate", "must be from 0 to 1");
    // The fault is reported above, yet loading goes on with the nearest limit: 1.5 becomes 1 and
    // -0.2 becomes 0.
    v.failureRate = v.failureRate < 0 ? 0 : (v.failureRate > 1 ? 1 : v.failureRate);
    return m.is_object();
}

bool read_value(const nlohmann::json& j, _fly_float& v, load_context& c) {
    record_members m(j, c);
    m("min", v.min)("max", v.max)("period", v.period);
    return m.is_object();
}

meta meta::read(const nlohmann::json& j, load_context& c) {
    meta v;
    // A vector is used because the authored list may differ in length from the fixed array.
    std::vector<std::string> unit_ads(v.unitAds.begin(), v.unitAds.end());
    {
        record_members m(j, c);
        m("adsConfig", v.adsConfig)("unitAds", unit_ads)("precentToShowSkipLevel",
                                                         v.precentToShowSkipLevel)(
            "precentToShowGift2", v.precentToShowGift2)("m_fly_float", v.m_fly_float)("offlineAds",
                                                                                      v.offlineAds);
    }
    if (unit_ads.size() < v.unitAds.size())
        c.error_at("/unitAds",
                   "expected at least 5 entries, got " + std::to_string(unit_ads.size()));
    // Stops at the shorter of the two: of seven entries the last two are ignored, and with three
    // the remaining two keep their defaults.
    for (std::size_t k = 0; k < v.unitAds.size() && k < unit_ads.size(); ++k)
        v.unitAds[k] = unit_ads[k];
    return v;
}

const meta& meta::obj() { return cached_record<meta>("meta"); }

}  // namespace game
