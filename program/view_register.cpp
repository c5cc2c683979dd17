#include "program/view_register.hpp"

#include <nlohmann/json.hpp>

#include "contracts/perom.hpp"
#include "engine/core/registry.hpp"
#include "game/backdrop.hpp"
#include "game/camera_controls.hpp"
#include "pool/pool.hpp"
#include "pool/sound_register.hpp"
#include "ui/form.hpp"
#include "ui/form_adv.hpp"
#include "ui/form_settings.hpp"
#include "units/clip_player.hpp"

namespace game {

void register_view_components() {
    auto& r = engine::component_registry::get();
    // "type" names the component kind in assets, so the form's kind goes by its enum's name.
    r.add<form>("form").field("formType", &form::type, {"normal", "status", "mini"});
    r.add<pool>("pool");
    register_sound_components();
    // The sound settings screen belongs with the sound, the ad buttons' marker with the ads;
    // both are screens, so they are registered here, where the layers meet.
    r.add<form_settings>("form_settings")
        .field("formType", static_cast<formType form_settings::*>(&form_settings::type),
               {"normal", "status", "mini"});
    // "type" names the component kind in assets, so the button kind goes by its enum's name.
    r.add<form_adv>("form_adv").field("advType", &form_adv::type, {"gift", "bonus", "skip"});
    r.add<clip_player>("clip_player")
        .field("use_default_stickman", &clip_player::use_default_stickman)
        .field<clip_header_list>("table", &clip_player::table, read_clip_headers);
    r.add<cam_orto_set>("cam_orto_set").field("orto", &cam_orto_set::orto);
    r.add<camera_control>("camera_control");
    r.add<camera_control_mini>("camera_control_mini");
    r.add<perom>("perom");
    r.add<backdrop_layer>("backdrop_layer")
        .field("follow", &backdrop_layer::follow)
        .field("drift", &backdrop_layer::drift)
        .field("wrap", &backdrop_layer::wrap);
}

}  // namespace game
