/*
 * Keeps each factor as a base value times the latest change, and passes reload and speed changes
 * on to the animation clips.
 */
#include "units/unit_with_props.hpp"

#include "units/clip_player.hpp"

namespace game {

unit_with_props::unit_with_props() {
    factors.fill(1);
    originFactors.fill(1);
}

void unit_with_props::on_create() {
    unit::on_create();
    factors.fill(1);
    originFactors = factors;
    clip_player = engine::handle<game::clip_player>(owner().get_component<game::clip_player>());
}

void unit_with_props::set_factor_orange(int p, float f) {
    // Only the base changes here; the factor in use follows at the next set_factor.
    if (p >= 0 && p < prop_count) originFactors[p] = f;
}

void unit_with_props::set_factor(int p, float value) {
    if (p < 0 || p >= prop_count) return;
    // Changes replace each other instead of compounding: with base 0.8, value 0.5 gives 0.4, and
    // value 1 then restores 0.8.
    factors[p] = originFactors[p] * value;
    game::clip_player* player = clip_player.get();
    if (!player) return;
    auto set_speed = [&](const char* name) {
        for (auto& h : player->table)
            if (h && h->name == name) {
                // Default headers are shared by every stickman; the unit that is slowed
                // takes its own copy so the others keep their pace.
                if (h.use_count() > 1) h = std::make_shared<clip_header>(*h);
                // The clip takes the plain value, without the base factor.
                h->_speed = value;
                return;
            }
    };
    if (p == static_cast<int>(unit_prop::reload)) set_speed("attack");
    if (p == static_cast<int>(unit_prop::speed)) {
        set_speed("move");
        set_speed("reach");
    }
}

void unit_with_props::myStart() {
    if (!ultra) return;
    // Pushed without an owner, so it later counts as owner 0 and removeColoringLayer leaves it in
    // place.
    coloringLayers.push_back(ultra->color);
    for (const auto& e : ultra->effects) set_factor(static_cast<int>(e.prop), e.value);
    updateColors();
}

}  // namespace game
