/*
 * Two chain effects that grow by at most one link per fixed step and destroy their own object once
 * their time is up. light2 picks the nearest candidate, first around its own object and then
 * around the last unit struck; strike wounds it, records the link and stuns it, and on_update
 * draws each bolt from the end of the one before. light uses its own layer test and list order
 * instead, and takes its bolts from child objects. In both, the hits list is the chain's order, so
 * searching and drawing depend on it.
 */
#include "spells/lightning.hpp"

#include <limits>
#include <memory>
#include <string>

#include "contracts/bow_config.hpp"
#include "contracts/data.hpp"
#include "contracts/info.hpp"
#include "engine/assets/assets.hpp"
#include "engine/core/object.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/lightning_bolt.hpp"
#include "engine/time/clock.hpp"
#include "spells/spell_triggers.hpp"
#include "units/spell_record.hpp"
#include "units/unit.hpp"
#include "weapons/effect_script.hpp"
#include "weapons/expl.hpp"

namespace game {

namespace {

// A chain never reaches farther than this, whatever the reach rules allow.
constexpr float farthest_link = 1000;

float fixed_dt() { return static_cast<float>(engine::game_clock::fixed_delta); }

}  // namespace

// The values are added to the defaults, so a second call would add them again. A larger
// targetsCount also lengthens the life: 2 more targets give 0.1 + 0.5 * 6 = 3.1 seconds instead of
// 2.1.
void light2::config(const bowConfig& bc) {
    damage += bc.spellEffect;
    stunTime += bc.spellTime;
    targetsCount += bc.targetsCount;
}

void light2::on_message(std::string_view name, const std::any& arg) {
    if (name != "config") return;
    if (const bowConfig* bc = expl::config_of(arg)) config(*bc);
}

void light2::on_start() {
    es = engine::handle<effect_script>(owner().get_component<effect_script>());
}

// The end of life is tested before the search, so a full chain still goes away. When nothing is in
// reach no link is added, and the next step searches again until the time runs out.
void light2::on_fixed_update() {
    timer += fixed_dt();
    if (timer > lifetime()) {
        engine::destroy(owner());
        return;
    }
    // The size is cast to int so that the comparison stays signed; a zero or negative targetsCount
    // then simply allows no link.
    if (static_cast<int>(hits.size()) >= targetsCount) return;

    unit* best = nullptr;
    float best_d = farthest_link;
    if (hits.empty()) {
        for (auto& h : data::units()) {
            auto* x = dynamic_cast<unit*>(h.get());
            float d = 0;
            if (expl::globalCheckSpell2(owner(), rangeToSpread, x, d, {0, 0}) && d < best_d) {
                best = x;
                best_d = d;
            }
        }
    } else {
        const hit& last = hits.back();
        unit* from = last.target.get();
        // A unit killed by its strike is searched on from where it stood.
        game::bounds box = from && !from->is_killed ? from->bounds() : last.boundsBeforeDie;
        for (auto& h : data::units()) {
            auto* x = dynamic_cast<unit*>(h.get());
            // Just the last unit struck is skipped, not earlier ones, so the chain may jump back:
            // with two units it can run A, B, A, B.
            if (!x || x == from) continue;
            float d = 0;
            if (expl::globalCheckSpell2(owner(), box, rangeToSpread, x, d) && d < best_d) {
                best = x;
                best_d = d;
            }
        }
    }
    if (best) strike(*best);
}

// Without a bolt it returns before any damage or record, so the next step can try again. The link
// must be in hits before on_update runs, or the new bolt would not be placed.
bool light2::strike(unit& u) {
    if (effect_script* e = es.get()) e->effect("next");
    auto prefab = engine::assets::load_prefab("effects/bolt");
    engine::object* holder = owner().child(0);
    if (!prefab) return false;
    engine::object& made = engine::instantiate(*prefab, holder ? holder : &owner());
    auto* bolt = made.get_component_in_children<engine::lightning_bolt>(true);
    if (!bolt) {
        engine::destroy(made);
        return false;
    }
    hit link;
    link.target = engine::handle<unit>(&u);
    link.bolt = engine::handle<engine::lightning_bolt>(bolt);
    // Taken before the damage, because the blow may kill the unit and both the next search and the
    // drawing then need its last place.
    link.boundsBeforeDie = u.bounds();
    spell_record::deal(u, damage, "light");
    hits.push_back(link);
    auto stun = std::make_shared<lightSpell>();
    stun->time = stunTime;
    u.startSpell(std::move(stun));
    on_update();  // the new bolt shows in this frame already
    return true;
}

void light2::on_update() {
    engine::vec2 p = owner().position().xy();
    for (auto& link : hits) {
        engine::lightning_bolt* bolt = link.bolt.get();
        if (!link.alive) {
            if (bolt) engine::destroy(bolt->owner());
            continue;
        }
        // A link without a bolt leaves p as it was, so the next bolt starts from the last end that
        // was drawn.
        if (!bolt) continue;
        unit* t = link.target.get();
        engine::vec2 end = (t && !t->is_killed ? t->bounds() : link.boundsBeforeDie).center.xy();
        bolt->world_space = true;
        bolt->start = p;
        bolt->end = end;
        p = end;
    }
}

unit* light::next_target() const {
    unit* current = hits.empty() ? nullptr : hits.back().target.get();
    unit* chosen = nullptr;
    const int layer = owner().layer();
    for (auto& h : data::units()) {
        auto* x = dynamic_cast<unit*>(h.get());
        if (!x || x->destroyed() || x->is_killed || x == current) continue;
        int xl = x->owner().layer();
        // Skips units on the owner's layer and on the one four below it: an owner on layer 12
        // passes over layers 12 and 8.
        if (xl == layer || xl + 4 == layer) continue;
        float d = current ? info::distance(*current, *x)
                          : info::distance(x->bounds(), owner().position().xy());
        if (d <= rangeToSpread) chosen = x;  // the last in the list wins
    }
    return chosen;
}

// Links age separately: past holdOn a link loses its bolt but stays in hits, so it still counts
// towards targetsCount. With the defaults the whole effect ends after 0.1 + 0.5 * 2 = 1.1 seconds.
void light::on_fixed_update() {
    const float dt = fixed_dt();
    timer += dt;
    if (timer > 0.1f + holdOn * static_cast<float>(targetsCount)) {
        engine::destroy(owner());
        return;
    }
    for (auto& link : hits) {
        if (!link.alive) continue;
        if (link.timer > holdOn) {
            if (auto* b = link.bolt.get()) engine::destroy(*b);
            link.alive = false;
        } else {
            link.timer += dt;
        }
    }
    if (static_cast<int>(hits.size()) < targetsCount)
        if (unit* u = next_target()) {
            owner().send_message("effect", std::string("next"));
            hit link;
            link.target = engine::handle<unit>(u);
            engine::object* bolts = owner().child(0);
            // The size is read before the push, so the first link takes child 0 and the second
            // child 1. With no such child the unit is still wounded, but draw skips the link.
            engine::object* slot = bolts ? bolts->child(static_cast<int>(hits.size())) : nullptr;
            if (slot)
                link.bolt = engine::handle<engine::lightning_bolt>(
                    slot->get_component<engine::lightning_bolt>());
            spell_record::deal(*u, damage, "light");
            hits.push_back(link);
        }
    draw();
}

void light::draw() {
    engine::vec2 p = owner().position().xy();
    for (auto& link : hits) {
        unit* t = link.target.get();
        engine::lightning_bolt* bolt = link.bolt.get();
        if (!link.alive || !t || t->is_killed || !bolt) continue;
        engine::vec2 end = t->bounds().center.xy();
        bolt->world_space = true;
        bolt->start = p;
        bolt->end = end;
        p = end;
    }
}

}  // namespace game
