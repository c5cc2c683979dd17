/*
 * Reaches the ad buttons through the handles on the local king, and hands out each button's label
 * from a cached handle.
 */
#include "ui/form_adv.hpp"

#include "engine/core/object.hpp"
#include "engine/ui/ui_text.hpp"
#include "game/king.hpp"

namespace game {
namespace {

form_adv* on(const engine::handle<engine::object>& button) {
    engine::object* o = button.get();
    return o ? o->get_component<form_adv>() : nullptr;
}

}  // namespace

engine::ui_text* form_adv::text() {
    // An empty handle, from a failed search or a destroyed label, makes the next call search the
    // subtree again.
    if (!looked_ || !text_) {
        text_ = owner().get_component_in_children<engine::ui_text>(true);
        looked_ = true;
    }
    return text_.get();
}

form_adv* form_adv::gift() {
    king* k = king::local().get();
    return k ? on(k->gift) : nullptr;
}

form_adv* form_adv::bonus() {
    king* k = king::local().get();
    return k ? on(k->bonus) : nullptr;
}

form_adv* form_adv::skip() {
    king* k = king::local().get();
    return k ? on(k->ski) : nullptr;
}

}  // namespace game
