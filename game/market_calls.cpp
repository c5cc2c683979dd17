/*
 * Passes the market's side effects to the screens and sound services and the prefab loader; when
 * the tool tip form or an effect is missing, the step ends early and the caller carries on.
 */
#include "game/market_calls.hpp"

#include "contracts/services.hpp"
#include "engine/assets/assets.hpp"
#include "engine/core/prefab.hpp"
#include "engine/log/log.hpp"

namespace game::market_screens {

void tip(const std::string& text, bool show_it) {
    screens_service& screens = services::screens();
    if (!screens.find(screen::form_toolTip)) return;
    if (show_it) screens.show(screen::form_toolTip);
    screens.write(screen::form_toolTip, "text", text);
}

void sound(const std::string& name) { services::sound().play(name); }

void effect(const std::string& path) {
    if (!engine::assets::exists(path)) {
        engine::log::error("no " + path);
        return;
    }
    // An effect that exists but does not load is skipped without a log entry.
    if (auto p = engine::assets::load_prefab(path)) engine::instantiate(*p);
}

}  // namespace game::market_screens
