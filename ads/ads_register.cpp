/*
 * Adds ad_host to the component registry under the name "ad_host".
 */
#include "ads/ads_register.hpp"

#include "ads/ad_host.hpp"
#include "engine/core/registry.hpp"

namespace game {

void register_ads_components() {
    auto& r = engine::component_registry::get();
    r.add<ad_host>("ad_host");
}

}  // namespace game
