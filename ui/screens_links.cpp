// The one place where the game controller's screen kinds meet the screen classes.
#include "ui/screens_links.hpp"

#include "ui/form_levels.hpp"
#include "ui/form_lose.hpp"
#include "ui/form_main.hpp"
#include "ui/form_screens.hpp"
#include "ui/form_status.hpp"
#include "ui/form_toolTip.hpp"
#include "ui/form_win.hpp"
#include "ui/market_screens.hpp"

namespace game {

namespace {

// A switch without a default lets a compiler that checks enum switches point out a kind that was
// left out.
form* find_form(screen s) {
    switch (s) {
        case screen::form_main:
            return form::getForm<form_main>();
        case screen::form_status:
            return form::getForm<form_status>();
        case screen::form_levels:
            return form::getForm<form_levels>();
        case screen::form_win:
            return form::getForm<form_win>();
        case screen::form_lose:
            return form::getForm<form_lose>();
        case screen::form_toolTip:
            return form::getForm<form_toolTip>();
        case screen::form_viewer:
        case screen::form_market:
        case screen::form_buy:
        case screen::form_upgrade:
        case screen::form_enemy:
            // This must be find_own, not market_screens::find: that one falls back to the
            // installed screen service, which leads here again, and a missing form would recurse
            // without end.
            return market_screens::find_own(s);
    }
    return nullptr;
}

// Adapts find_form to the interface through which the controller looks up screens.
class screens_over_forms final : public form_screens {
public:
    form* find(screen s) override { return find_form(s); }
};

}  // namespace

void install_screens() {
    // Static because services keeps using the object through its pointer after the call.
    static screens_over_forms service;
    services::install(&service);
}

}  // namespace game
