/*
 * Carries what timed spell conditions share: starting, handing over time, showing an effect and
 * tinting the target. begin() either passes its time to a running trigger of the same name and
 * cancels itself, or shows the effect that finish() hides again. The effect object is kept on the
 * target under the trigger's name, so a later trigger of that name shows it again instead of
 * making another.
 */
#include "units/spell_trigger.hpp"

#include "contracts/game_state.hpp"
#include "engine/assets/assets.hpp"
#include "engine/core/object.hpp"
#include "engine/core/prefab.hpp"
#include "engine/render/particle_system.hpp"
#include "units/spell_record.hpp"
#include "units/unit.hpp"

namespace game {

namespace {
// The last owner id handed to a trigger's colouring layer: a part of the game state.
struct color_owners {
    std::uint64_t last = 0;
};
// Counts up before returning, so the first id is 1 and 0 can mean that a trigger has no layer yet.
std::uint64_t next_color_owner() { return ++part<color_owners>().last; }
}  // namespace

bool spellTrigger::isThereAnother(spellTrigger*& s) const {
    s = nullptr;
    unit* t = target();
    if (!t) return false;
    const std::string mine = name();
    // The trigger skips itself by identity, so the answer is the same whether or not it is already
    // in the target's list.
    for (auto& other : t->spellTriggers)
        if (other.get() != this && other->name() == mine) {
            s = other.get();
            return true;
        }
    return false;
}

void spellTrigger::begin() {
    hasBegin_ = true;
    spellTrigger* running = nullptr;
    if (isThereAnother(running)) {
        isCancel_ = true;
        // The running one takes the newer duration, longer or shorter.
        running->time = time;
        spell_record::triggers_renewed() += 1;
        return;
    }
    setShownMyEffect(true);
}

void spellTrigger::finish() { setShownMyEffect(false); }

void spellTrigger::setShownMyEffect(bool value) {
    unit* t = target();
    if (!t) return;
    const std::string key = name();
    auto it = t->shownEffects.find(key);
    if (it == t->shownEffects.end()) {
        // An empty entry remembers that there is no such effect.
        engine::handle<engine::object> made;
        const std::string path = "se/" + key;
        engine::object* body = t->owner().child(0);
        if (engine::assets::exists(path) && body)
            if (auto prefab = engine::assets::load_prefab(path)) {
                engine::object& fx = engine::instantiate(*prefab, t->bounds().center.xy(), 0);
                fx.set_parent(body, true);
                for (auto* ps : fx.get_components_in_children<engine::particle_system>(true))
                    ps->start_lifetime = {time, time};
                made = engine::handle<engine::object>(&fx);
            }
        it = t->shownEffects.emplace(key, made).first;
    }
    if (engine::object* fx = it->second.get()) fx->set_active(value);
}

// The id is drawn once and kept after removeColor, so adding a colour again uses the same owner.
void spellTrigger::addColor(engine::color c) {
    unit* t = target();
    if (!t) return;
    if (color_owner_ == 0) color_owner_ = next_color_owner();
    t->addColoringLayer(color_owner_, c);
    t->updateColors();
}

// Does nothing before addColor has drawn an id. With recolour false the layer changes, but the
// unit's colours wait for a later updateColors.
void spellTrigger::setColor(engine::color c, bool recolour) {
    unit* t = target();
    if (!t || color_owner_ == 0) return;
    t->setColoringLayer(color_owner_, c);
    if (recolour) t->updateColors();
}

void spellTrigger::removeColor() {
    unit* t = target();
    if (!t || color_owner_ == 0) return;
    t->removeColoringLayer(color_owner_);
    t->updateColors();
}

}  // namespace game
