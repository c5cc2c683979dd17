#include "ads/ads_register.hpp"

#include "ads/ad_host.hpp"
#include "ads/king_ads.hpp"
#include "engine/core/registry.hpp"
#include "ui/form_adv.hpp"

namespace game {

void register_ads_components() {
    auto& r = engine::component_registry::get();
    r.add<ad_host>("ad_host");
    r.add<form_adv>("form_adv").field("type", &form_adv::type, {"gift", "bonus", "skip"});
    king_ads::install();
}

}  // namespace game
