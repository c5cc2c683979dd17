#include "ads/ads_register.hpp"

#include "ads/ad_client.hpp"
#include "ads/ad_host.hpp"
#include "ads/king_ads.hpp"
#include "contracts/static_state.hpp"
#include "engine/core/registry.hpp"

namespace game {

void register_ads_components() {
    auto& r = engine::component_registry::get();
    r.add<ad_host>("ad_host");
    static_state::add("king_ads", &king_ads::reset);
    // The client keeps its loaded ads; the program installs the one for the run again.
    static_state::add("ad client", [] { ads::install(nullptr); });
}

}  // namespace game
