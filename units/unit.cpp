/*
 * Carries a unit from registration to death. Creation lists it in data::units(), gathers its bar
 * and body sprites and schedules myStart for one fixed step later. After that each fixed step runs
 * the spell triggers, while damage goes from take_damage through change_health, where health is a
 * share from 0 to 1, to kill. Both kill and on_destroy take the unit off the registry, and
 * is_killed tells the second that the first has done so. Colour layers are kept apart from the
 * sprites and show only when updateColors blends them.
 */
#include "units/unit.hpp"

#include <algorithm>
#include <cmath>

#include "contracts/data.hpp"
#include "contracts/info.hpp"
#include "contracts/results.hpp"
#include "engine/core/scene.hpp"
#include "engine/log/log.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/sprite.hpp"
#include "engine/time/clock.hpp"
#include "engine/time/random.hpp"
#include "units/clip_player.hpp"
#include "units/spell_record.hpp"
#include "units/spell_trigger.hpp"

namespace game {

// Indexed by the SPELL_ constants, so the order must follow their values.
const std::array<const char*, 4> unit::spellNames{"fire", "freeze", "light", "poison"};

namespace {

void leave_registry(unit& u) {
    engine::handle<unit_contract> self(&u);
    auto& list = data::units();
    list.erase(std::remove(list.begin(), list.end(), self), list.end());
}

engine::sprite* sprite_of(engine::object* o) {
    return o ? o->get_component<engine::sprite>() : nullptr;
}

}  // namespace

void unit::on_create() {
    data::units().emplace_back(this);
    adopt_layer();
    // Called for its side effect: it fills the cache, so a missing bounds header is logged at
    // creation.
    local_bounds();
    if (engine::object* b = owner().find_child("bar")) {
        bar = engine::handle<engine::object>(b);
        bar_move = engine::handle<engine::sprite>(sprite_of(b->find_child("move")));
        bar_static = engine::handle<engine::sprite>(sprite_of(b->find_child("static")));
        bar_effect = engine::handle<engine::sprite>(sprite_of(b->find_child("effect")));
    }
    clip_player = engine::handle<game::clip_player>(owner().get_component<game::clip_player>());
    // The two lists grow in step: entry i of the second is the untinted colour of sprite i. A tint
    // already on a sprite here would become its default.
    shapeSpriteRends.clear();
    shapeSpriteRendsDefaultColors.clear();
    if (engine::object* shape = owner().child(0))
        for (engine::sprite* s : shape->get_components_in_children<engine::sprite>(true)) {
            shapeSpriteRends.emplace_back(s);
            shapeSpriteRendsDefaultColors.push_back(s->color);
        }
    start_routine(start_later());
}

void unit::adopt_layer() {
    // One body asset serves both teams, so parts left on the default layer take the team's
    // layer of the unit they belong to; parts authored on a layer keep it.
    int team = owner().layer();
    // Layer 0 is the default one, so there is no team to hand down.
    if (team == 0) return;
    for (engine::collider* c : owner().get_components_in_children<engine::collider>(true))
        if (c->owner().layer() == 0) c->owner().set_layer(team);
}

engine::routine unit::start_later() {
    co_await engine::seconds(engine::game_clock::fixed_delta);
    myStart();
}

void unit::on_fixed_update() { spelling2(); }

void unit::spelling2() {
    if (spellTriggers.empty()) return;
    const float dt = static_cast<float>(engine::game_clock::fixed_delta);
    // Triggers started during the step (a burn lighting another) wait for the next one.
    auto present = spellTriggers;
    // The copy shares ownership, so a trigger dropped from spellTriggers lives until the loop is
    // done.
    for (auto& st : present) {
        if (!st->hasBegin()) st->begin();
        // Asked after begin, so a trigger cancelled early has still begun, but it gets neither
        // update nor finish.
        bool drop = st->isCancel();
        if (!drop) {
            st->update(dt);
            st->time = std::max(0.0f, st->time - dt);
            // Less than a whole step left counts as over. With a step of 0.02, a time of 0.05
            // falls to 0.03, then to 0.01, and the trigger finishes in that second step.
            if (st->time < dt) {
                st->finish();
                drop = true;
            }
        }
        if (drop) std::erase(spellTriggers, st);
    }
}

void unit::startSpell(std::shared_ptr<spellTrigger> st) {
    if (!st) return;
    st->target(this);
    spellTriggers.push_back(std::move(st));
    spell_record::triggers_started() += 1;
}

void unit::on_destroy() {
    // A destroyed unit never stays listed, even while the controller clears the level: the
    // searches over the registry would meet a unit that is gone.
    if (!is_killed) leave_registry(*this);
    if (engine::object* b = bar.get(); b && !b->destroyed()) b->owner_scene().destroy(*b);
}

float unit::get_factor_orange(int) const { return 1; }
void unit::set_factor_orange(int, float) {}
void unit::set_factor(int, float) {}

// The argument is ignored and the scale comes from current_health, which must therefore be stored
// before the call. Health 0.25 scales the moving part to a quarter.
void unit::update_health_bar(float) {
    if (engine::sprite* move = bar_move.get())
        move->owner().set_local_scale(engine::vec3{current_health, 1, 0});
}

// Takes the new share of health, not a difference; values outside 0 to 1 are clamped.
void unit::change_health(float h) {
    // A NaN (0 damage on a unit without hit points) would poison every later rule.
    if (is_killed || std::isnan(h)) return;
    current_health = std::clamp(h, 0.0f, 1.0f);
    if (current_health == 0) kill();
    update_health_bar(current_health);
}

void unit::take_damage(float damage) {
    if (is_killed) return;
    // Damage is in hit points and becomes a share here: 1 damage at max_health 2 takes 0.5, or
    // 0.25 with a healthFactor of 2.
    change_health(current_health - damage / healthFactor() / max_health);
}

void unit::kill() {
    if (is_killed || dying_) return;
    // Set before the listeners run, since is_killed stays false until late in the sequence.
    // Listeners thus still get real bounds(), and a nested kill returns at once.
    dying_ = true;
    on_killed.raise();
    // Runs over a copy, so onEmbedorKilled may change embed.
    for (auto& e : std::vector(embed))
        if (unit* u = e.get()) u->onEmbedorKilled();
    // A disable handler may add or remove components, so the list is taken first.
    std::vector<engine::handle<engine::behaviour>> logic;
    for (auto& c : owner().components())
        if (auto* b = dynamic_cast<engine::behaviour*>(c.get())) logic.emplace_back(b);
    for (auto& h : logic)
        if (engine::behaviour* b = h.get(); b && !b->destroyed()) b->set_enabled(false);
    leave_registry(*this);
    is_killed = true;
    if (!kill_audio.empty()) {
        // Relies on range leaving out its upper bound: three sounds give 0 to 2.
        int pick = engine::random::range(0, static_cast<int>(kill_audio.size()));
        results::sound(kill_audio[static_cast<std::size_t>(pick)]);
    }
    if (engine::object* b = bar.get(); b && !b->destroyed()) b->owner_scene().destroy(*b);
}

// Returns the first entry with the unit's header, as a pointer into the table, or null.
// distance_bounds searches on every call, so the flag keeps a missing header to one log line per
// unit.
const bounds_mini* unit::table_entry() const {
    for (const auto& e : info::i().bounds_by_header)
        if (e.name == bounds_header) return &e;
    if (!missing_reported_) {
        missing_reported_ = true;
        engine::log::error("no bounds header " + bounds_header, this);
    }
    return nullptr;
}

game::bounds unit::local_bounds() const {
    if (!_sub_local_bounds) {
        const bounds_mini* e = table_entry();
        // A missing entry is cached as a default box, so the search is not repeated from here.
        _sub_local_bounds = e ? e->bounds : game::bounds{};
    }
    return *_sub_local_bounds;
}

void unit::local_bounds(const game::bounds& b) { _sub_local_bounds = b; }

game::bounds unit::bounds() const {
    if (is_killed || owner().destroyed()) return {};
    return info::get_bounds_from_local(owner(), local_bounds());
}

game::bounds unit::distance_bounds() const {
    game::bounds b = bounds();
    const bounds_mini* e = table_entry();
    float clif = e ? e->distance_clif : 0;
    // Only the width shrinks, about an unchanged centre: an x extent of 2 with a clif of 0.25
    // becomes 1.5.
    b.extents = {b.extents.x * (1 - clif), b.extents.y, 0};
    return b;
}

// Meant for a living unit: once it is killed, bounds() is empty and the result no longer measures
// an offset.
engine::vec3 unit::diff() const { return bounds().center - owner().position(); }

namespace {

// Layers pushed straight onto the colours (a special variant's tint) belong to nobody.
void align_owners(unit& u) { u.coloringOwners.resize(u.coloringLayers.size(), 0); }

}  // namespace

int unit::addColoringLayer(std::uint64_t owner, engine::color c) {
    // Gives unowned layers their 0 first, so both lists end at the same index. Two unowned layers
    // and a new owner 7 make the owners 0, 0, 7.
    align_owners(*this);
    coloringLayers.push_back(c);
    coloringOwners.push_back(owner);
    return static_cast<int>(coloringLayers.size()) - 1;
}

// Owner 0 matches nothing, so unowned layers are left alone. The sprites keep their old look until
// updateColors.
void unit::setColoringLayer(std::uint64_t owner, engine::color c) {
    align_owners(*this);
    for (std::size_t i = 0; i < coloringOwners.size(); ++i)
        if (owner != 0 && coloringOwners[i] == owner) coloringLayers[i] = c;
}

void unit::removeColoringLayer(std::uint64_t owner) {
    align_owners(*this);
    // Walks backwards so that erasing a layer does not shift those still to be visited.
    for (std::size_t i = coloringOwners.size(); i-- > 0;)
        if (owner != 0 && coloringOwners[i] == owner) {
            coloringLayers.erase(coloringLayers.begin() + static_cast<std::ptrdiff_t>(i));
            coloringOwners.erase(coloringOwners.begin() + static_cast<std::ptrdiff_t>(i));
        }
}

void unit::updateColors() {
    std::size_t n = std::min(shapeSpriteRends.size(), shapeSpriteRendsDefaultColors.size());
    for (std::size_t i = 0; i < n; ++i) {
        engine::sprite* s = shapeSpriteRends[i].get();
        if (!s) continue;
        // Starts from the recorded default, not the shown colour, so repeated calls do not pile up
        // tint. Later layers lie over earlier ones.
        engine::color c = shapeSpriteRendsDefaultColors[i];
        for (const auto& layer : coloringLayers) c = info::AlphaBlend(layer, c);
        s->color = c;
    }
}

}  // namespace game
