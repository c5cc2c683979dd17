/*
 * Registers this form as the main one and shows it unless it is already listed.
 */
#include "ui/form_main.hpp"

namespace game {

void form_main::init() {
    main = this;
    if (!listed()) show();
}

}  // namespace game
