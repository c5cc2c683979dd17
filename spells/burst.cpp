/*
 * Applies two area spells a single time, in on_start. A "config" message adds the bow's effect and
 * time to the authored values, and it has to arrive before on_start to have any influence. The
 * freeze deals damage itself and then starts a freezeSpell, while the poison only starts a spell
 * on each unit it reaches.
 */
#include "spells/burst.hpp"

#include <memory>
#include <vector>

#include "contracts/bow_config.hpp"
#include "contracts/data.hpp"
#include "contracts/info.hpp"
#include "engine/core/object.hpp"
#include "spells/spell_triggers.hpp"
#include "units/spell_record.hpp"
#include "units/unit_with_props.hpp"
#include "weapons/expl.hpp"

namespace game {

void freeze::config(const bowConfig& bc) {
    damage += bc.spellEffect;
    effect_time += bc.spellTime;
}

void freeze::on_message(std::string_view name, const std::any& arg) {
    if (name != "config") return;
    if (const bowConfig* bc = expl::config_of(arg)) config(*bc);
}

void freeze::on_start() {
    const engine::vec2 at = owner().position().xy();
    // Walks a copy, because damage and new spells act on units and could change the shared list
    // during the loop.
    for (auto& h : std::vector(data::units())) {
        auto* x = dynamic_cast<unit_with_props*>(h.get());
        // Units without fighting numbers cannot be frozen and are left alone altogether.
        if (!x || x->is_killed || x->owner().layer() == owner().layer()) continue;
        if (info::distance(x->bounds(), at) > radius) continue;
        spell_record::deal(*x, damage, "freeze");
        auto cold = std::make_shared<freezeSpell>();
        cold->time = effect_time;
        x->startSpell(std::move(cold));
    }
}

void poison::config(const bowConfig& bc) {
    damageFactor += bc.spellEffect;
    time += bc.spellTime;
}

void poison::on_message(std::string_view name, const std::any& arg) {
    if (name != "config") return;
    if (const bowConfig* bc = expl::config_of(arg)) config(*bc);
}

void poison::on_start() { explode(); }

void poison::explode() {
    for (auto& h : std::vector(data::units())) {
        auto* x = dynamic_cast<unit*>(h.get());
        float d = 0;
        if (!expl::globalCheckSpell2(owner(), radius, x, d, {0, 0}) || d > radius) continue;
        // Poison is a fireSpell under another name, with damageFactor as its effect; nothing is
        // dealt directly here.
        auto venom = std::make_shared<fireSpell>();
        venom->_customName = "poison";
        venom->time = time;
        venom->effect = damageFactor;
        x->startSpell(std::move(venom));
    }
}

}  // namespace game
