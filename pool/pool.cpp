/*
 * Hands out reusable copies of named templates: use finds the template, takes its first parked
 * copy or has expand make one while the limit allows, and passes it to activate; remove parks it
 * again. The manager and template list live in the game state and are filled when the object named
 * "pool manager" is created, which must come before the first use. A copy's is_active flag decides
 * whether it can be handed out again.
 */
#include "pool/pool.hpp"

#include <algorithm>

#include "contracts/game_state.hpp"
#include "contracts/results.hpp"
#include "engine/core/object.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/scene.hpp"
#include "engine/log/log.hpp"
#include "pool/audio_object.hpp"

namespace game {

namespace {

// The pool's part of the game state.
struct pool_part {
    engine::handle<pool> manager;
    std::vector<engine::handle<pool>> sources;
};

pool_part& kept() { return part<pool_part>(); }

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string trimmed(const std::string& s) {
    auto first = std::find_if_not(s.begin(), s.end(), is_space);
    // base() points just past the last character kept, so " hit " gives positions 1 and 4. In a
    // text of nothing but spaces first is the end and last the beginning, hence the test below.
    auto last = std::find_if_not(s.rbegin(), s.rend(), is_space).base();
    return first < last ? std::string(first, last) : std::string();
}

}  // namespace

engine::handle<pool>& pool::manager() { return kept().manager; }
std::vector<engine::handle<pool>>& pool::sources() { return kept().sources; }

void pool::on_create() {
    // Templates can get here too, as audio_object::on_create calls this one.
    if (owner().name() != "pool manager") return;
    manager() = this;
    sources().clear();
    for (int i = 0; i < owner().child_count(); ++i)
        if (pool* p = owner().child(i)->get_component<pool>()) sources().emplace_back(p);
    owner().set_active(false);
}

pool* pool::use(const std::string& name) {
    const std::string wanted = trimmed(name);
    pool* source = nullptr;
    for (auto& h : sources())
        if (pool* p = h.get(); p && p->owner().name() == wanted) {
            source = p;
            break;
        }
    if (!source) {
        engine::log::error("no " + wanted, manager().get());
        ++sound_report::requested()[wanted];
        ++sound_report::refused()[wanted];
        return nullptr;
    }
    const bool sound = dynamic_cast<audio_object*>(source) != nullptr;
    if (sound) {
        // A contact's sounds are asked for after the step's contacts (contracts/results.hpp).
        results::outside_contacts("the sound \"" + wanted + "\" requested");
        ++sound_report::requested()[wanted];
    }
    // A copy destroyed by someone else no longer counts against the limit.
    auto& copies = source->embed;
    copies.erase(std::remove_if(copies.begin(), copies.end(),
                                [](const engine::handle<pool>& h) { return !h; }),
                 copies.end());
    pool* found = nullptr;
    // Dead handles were erased above, so each one can be followed unchecked.
    for (auto& h : copies)
        if (!h->is_active) {
            found = h.get();
            break;
        }
    // With a max_count of 3, a request while three copies are out fails 3 < 3 and is refused.
    if (!found && static_cast<int>(copies.size()) < source->_max_count()) found = expand(*source);
    if (!found) {
        if (sound) ++sound_report::refused()[wanted];
        return nullptr;
    }
    activate(*found);
    return found;
}

pool* pool::expand(pool& p) {
    pool* m = manager().get();
    engine::object& copy = engine::instantiate(p.owner(), m ? &m->owner() : p.owner().parent());
    // audio_object counts what it played or refused under its owner's name, so a copy must carry
    // its template's.
    copy.set_name(p.owner().name());
    pool* made = copy.get_component<pool>();
    if (!made) {
        // Its kind was never registered, so the copy came out without it.
        engine::log::error("cannot copy pooled " + p.owner().name(), &p);
        engine::destroy(copy);
        return nullptr;
    }
    p.embed.emplace_back(made);
    made->source = &p;
    return made;
}

void pool::activate(pool& p) {
    p.is_active = true;
    p.owner().set_parent(nullptr);
    p.owner().set_active(true);
    // This comes last because active may give the copy straight back through remove, as a silenced
    // audio_object does; waking it afterwards would undo the parking.
    p.active();
}

void pool::remove(pool& p) {
    p.is_active = false;
    if (pool* m = manager().get())
        p.owner().set_parent(&m->owner());
    else
        p.owner().set_active(false);  // no manager left to park under: at least switch it off
    p.removed();
}

}  // namespace game
