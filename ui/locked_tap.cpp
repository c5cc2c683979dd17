/*
 * Turns a tap on a locked thing into a tool tip, and builds the sentences for it.
 */
#include "ui/locked_tap.hpp"

#include "contracts/services.hpp"
#include "engine/core/object.hpp"

namespace game {

locked_tap& locked_tap::on(engine::object& o) {
    if (auto* t = o.get_component<locked_tap>()) return *t;
    return o.add_component<locked_tap>();
}

void locked_tap::touch_ended(const engine::ui_touch& t) {
    // held_ is read before it is cleared: a tap must both begin and end inside.
    const bool tapped = held_ && t.inside && active_and_enabled();
    held_ = false;
    if (tapped && !says.empty()) services::show_tip(says);
}

std::string locked_tap::level_text(int level) {
    // Level 1 has no level before it to win, so it gets a plain sentence.
    if (level <= 1) return "level " + std::to_string(level) + " is not open yet";
    return "win level " + std::to_string(level - 1) + " to open level " + std::to_string(level);
}

std::string locked_tap::opens_at_text(int level, const char* what_then) {
    return "reach level " + std::to_string(level) + " to " + what_then;
}

}  // namespace game
