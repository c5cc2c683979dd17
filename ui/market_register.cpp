/*
 * Registers the market's forms, tiles and scroll hint by name in the component registry, and adds
 * a check for icon paths.
 */
#include "ui/market_register.hpp"

#include "engine/assets/assets.hpp"
#include "engine/core/registry.hpp"
#include "engine/ui/ui_scroll_view.hpp"
#include "ui/form_buy.hpp"
#include "ui/form_enemy.hpp"
#include "ui/form_market.hpp"
#include "ui/form_upgrade.hpp"
#include "ui/form_viewer.hpp"
#include "ui/market_screens.hpp"
#include "ui/scroll_hint.hpp"
#include "ui/sub_market_item.hpp"
#include "ui/ui_icon.hpp"

namespace game {

namespace {
template <class T>
void add_form(const char* name) {
    // When T inherits type, &T::type is a pointer to a member of the base class; the cast makes it
    // one of T, matching the component being registered.
    engine::component_registry::get().add<T>(name).field(
        "formType", static_cast<formType T::*>(&T::type), {"normal", "status", "mini"});
}
}  // namespace

void register_market_components() {
    add_form<form_market>("form_market");
    add_form<form_buy>("form_buy");
    add_form<form_viewer>("form_viewer");
    add_form<form_upgrade>("form_upgrade");
    add_form<form_enemy>("form_enemy");
    engine::component_registry::get().add<sub_marketItem>("sub_marketItem");
    engine::component_registry::get()
        .add<scroll_hint>("scroll_hint")
        .field("scroll", &scroll_hint::scroll)
        .field("side", &scroll_hint::side);
    // Item and enemy pictures; the screens check their own under "icons/ui/".
    engine::assets::add_checker("icons/", [](std::string_view path) {
        // "icons/ui/" is nine characters long; a shorter path gives a shorter piece, which differs
        // and so is checked.
        if (path.substr(0, 9) != "icons/ui/") ui_icon::check(path);
    });
}

}  // namespace game
