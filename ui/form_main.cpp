/*
 * Init skips show for a menu already listed, so no second ad break is asked for.
 */
#include "ui/form_main.hpp"

#include "contracts/services.hpp"

namespace game {

void form_main::init() {
    main() = this;
    if (!listed()) show();
}

void form_main::show() {
    form::show();
    services::ads().interstitial_break("menu", {});
}

}  // namespace game
