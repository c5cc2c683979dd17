#include "ads/ads_register.hpp"

#include "ads/ad_host.hpp"
#include "engine/core/registry.hpp"
#include "ui/form_adv.hpp"

namespace game {

void register_ads_components() {
    auto& r = engine::component_registry::get();
    r.add<ad_host>("ad_host");
}

void register_ad_buttons() {
    // "type" names the component kind in assets, so the button kind goes by its enum's name.
    engine::component_registry::get()
        .add<form_adv>("form_adv")
        .field("advType", &form_adv::type, {"gift", "bonus", "skip"});
}

}  // namespace game
