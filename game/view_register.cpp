/*
 * Adds the view, sound and ad button kinds to the registry shared with the rest of the game.
 * register_components calls it after the engine's media and physics kinds and before the units.
 */
#include "game/view_register.hpp"

#include <nlohmann/json.hpp>

#include "ads/ads_register.hpp"
#include "engine/core/registry.hpp"
#include "game/backdrop.hpp"
#include "game/camera_controls.hpp"
#include "game/perom.hpp"
#include "pool/pool.hpp"
#include "pool/sound_register.hpp"
#include "ui/form.hpp"
#include "units/clip_player.hpp"

namespace game {

void register_view_components() {
    auto& r = engine::component_registry::get();
    // "type" names the component kind in assets, so the form's kind goes by its enum's name.
    r.add<form>("form").field("formType", &form::type, {"normal", "status", "mini"});
    r.add<pool>("pool");
    register_sound_components();
    register_ad_buttons();
    // The table is a list of clip headers, so it is registered with its own reader,
    // read_clip_headers, where the plain flag beside it needs none.
    r.add<clip_player>("clip_player")
        .field("use_default_stickman", &clip_player::use_default_stickman)
        .field<clip_header_list>("table", &clip_player::table, read_clip_headers);
    r.add<cam_orto_set>("cam_orto_set").field("orto", &cam_orto_set::orto);
    r.add<camera_control>("camera_control");
    r.add<camera_control_mini>("camera_control_mini");
    r.add<perom>("perom");
    // These three names are the registry's handles on the layer's members.
    r.add<backdrop_layer>("backdrop_layer")
        .field("follow", &backdrop_layer::follow)
        .field("drift", &backdrop_layer::drift)
        .field("wrap", &backdrop_layer::wrap);
}

}  // namespace game
