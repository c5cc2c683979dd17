/*
 * Makes the screen components known to the engine's component registry, each under a fixed name
 * together with the fields that can be set by name. The forms go through one shared helper, so
 * they all expose formType in the same way, while the other components are added directly. A
 * checker for icon assets is hooked into the asset system at the end.
 */
#include "ui/screens_register.hpp"

#include "engine/assets/assets.hpp"
#include "engine/core/registry.hpp"
#include "ui/button_call.hpp"
#include "ui/feedback.hpp"
#include "ui/form_game.hpp"
#include "ui/form_levels.hpp"
#include "ui/form_lose.hpp"
#include "ui/form_main.hpp"
#include "ui/form_status.hpp"
#include "ui/form_testAds.hpp"
#include "ui/form_toolTip.hpp"
#include "ui/form_win.hpp"
#include "ui/lesson.hpp"
#include "ui/loading_progress.hpp"
#include "ui/locked_tap.hpp"
#include "ui/screens_links.hpp"
#include "ui/ui_icon.hpp"

namespace game {

namespace {

// T has to derive from form. The kind is returned so that a caller can chain fields of its own, as
// form_toolTip does with below_box_y.
template <class T>
auto add_form(engine::component_registry& r, const char* name) {
    auto kind = r.add<T>(name);
    // The member belongs to form, so the cast is what ties the field to the concrete class T.
    kind.field("formType", static_cast<formType T::*>(&form::type), {"normal", "status", "mini"});
    return kind;
}

}  // namespace

void register_screen_components() {
    auto& r = engine::component_registry::get();
    r.add<ui_icon>("ui_icon").field("picture", &ui_icon::picture).field("color", &ui_icon::color);
    r.add<button_call>("button_call")
        .field("call", &button_call::call)
        .field("text", &button_call::text)
        .field("number", &button_call::number)
        .field("show", &button_call::show)
        .field("back", &button_call::back);
    add_form<form_main>(r, "form_main");
    add_form<form_status>(r, "form_status");
    add_form<form_levels>(r, "form_levels");
    add_form<form_win>(r, "form_win");
    add_form<form_lose>(r, "form_lose");
    add_form<form_game>(r, "form_game");
    add_form<form_toolTip>(r, "form_toolTip").field("below_box_y", &form_toolTip::below_box_y);
    add_form<form_testAds>(r, "form_testAds");
    r.add<loading_progress>("loading_progress");
    r.add<lesson>("lesson").field("touch_point", &lesson::touch_point).field("pull", &lesson::pull);
    r.add<feedback>("feedback");
    r.add<locked_tap>("locked_tap").field("says", &locked_tap::says);
    engine::assets::add_checker("icons/ui/", [](std::string_view path) { ui_icon::check(path); });
}

}  // namespace game
