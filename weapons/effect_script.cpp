/*
 * Passes a name, from creation, a direct call or a message, to the mixer list.
 */
#include "weapons/effect_script.hpp"

namespace game {

void effect_script::effect(const std::string& name) { mixer::apply_all(mixers, name); }

void effect_script::on_create() { mixer::apply_all(mixers, "start"); }

void effect_script::on_message(std::string_view name, const std::any& arg) {
    if (name != "effect") return;
    // any_cast matches the exact stored type, so a string literal needs its own const char*
    // branch.
    if (const auto* s = std::any_cast<std::string>(&arg))
        effect(*s);
    else if (const auto* c = std::any_cast<const char*>(&arg))
        effect(*c);
}

}  // namespace game
