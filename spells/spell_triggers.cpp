#include "spells/spell_triggers.hpp"

#include <algorithm>

#include "contracts/info.hpp"
#include "contracts/perom.hpp"
#include "units/enemy_controller.hpp"
#include "units/spell_record.hpp"
#include "units/unit_with_props.hpp"

namespace game {

namespace {

// The colour faded towards fully transparent by k (0 keeps it, 1 clears it).
engine::color faded(engine::color c, float k) {
    c.a *= 1 - std::clamp(k, 0.0f, 1.0f);
    return c;
}

}  // namespace

engine::color fireSpell::base_color() const {
    return name() == "poison" ? info::i().poisonColor : info::i().fireColor;
}

void fireSpell::begin() {
    spellTrigger::begin();
    if (isCancel()) return;
    myColorIndex = target() ? static_cast<int>(target()->coloringLayers.size()) : -1;
    addColor(base_color());
}

void fireSpell::update(float dt) {
    unit* t = target();
    if (!t) return;
    setShownMyEffect(dt < time);
    // The burn weakens as its time runs down.
    spell_record::deal(*t, time * effect * dt, name());
    float k = maxTime != 0 ? (maxTime - time) / maxTime : 0;
    setColor(faded(base_color(), k), perom::enable_changeColorOverTime());
}

void fireSpell::inSpell(float) {
    // Per call, not per second: a unit standing in the fire is heated up within a step or two.
    if (time < maxTime)
        time = std::min(maxTime, time + heatingFactor);
    else
        time = std::max(maxTime, time - heatingFactor);
}

void fireSpell::finish() {
    spellTrigger::finish();
    removeColor();
}

void freezeSpell::begin() {
    spellTrigger::begin();
    if (isCancel()) return;
    auto* props = dynamic_cast<unit_with_props*>(target());
    if (!props) {
        // Only a unit with fighting numbers can be slowed.
        cancel();
        setShownMyEffect(false);
        spell_record::triggers_cancelled() += 1;
        return;
    }
    tar = engine::handle<unit_with_props>(props);
    myColorIndex = static_cast<int>(props->coloringLayers.size());
    addColor(info::i().freezeColor);
    maxPeriod = time;
}

void freezeSpell::update(float) {
    unit_with_props* u = tar.get();
    if (!u) return;
    // A renewal longer than the first freeze would give a negative k, and so a unit walking
    // backwards; it stays frozen until its time falls back below the first period instead.
    float k = maxPeriod > 0 ? std::clamp((maxPeriod - time) / maxPeriod, 0.0f, 1.0f) : 1;
    u->set_factor(unit_prop::speed, effect * k);
    u->set_factor(unit_prop::reload, k * effect);
    setColor(faded(info::i().freezeColor, k), perom::enable_changeColorOverTime());
}

void freezeSpell::finish() {
    spellTrigger::finish();
    removeColor();
}

void lightSpell::begin() {
    spellTrigger::begin();
    // Also when this one was dropped for a running stun: a second strike renews the stun.
    if (unit* t = target())
        if (auto* em = t->em()) em->freezeFromSpell = time;
}

void lightSpell::finish() {
    setShownMyEffect(false);
    if (unit* t = target())
        if (auto* em = t->em()) em->freezeFromSpell = 0;
}

}  // namespace game
