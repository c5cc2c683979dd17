#pragma once
// The spells' test world: the weapons' world (camera with its ground marker at y = -5) with
// the spell kinds registered, an info asset with the spell colours, and box-shaped units of
// either team, with or without fighting numbers.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/lightning_bolt.hpp"
#include "engine/render/sprite.hpp"
#include "spells/lightning.hpp"
#include "spells/spells_register.hpp"
#include "units/spell_record.hpp"
#include "units/spell_trigger.hpp"
#include "units/unit_with_props.hpp"
#include "weapons/shot_fixture.hpp"

namespace spells_test {

using namespace game;
using weapons_test::json;

inline const engine::color fire_colour{1, 0.5f, 0, 0.5f};
inline const engine::color poison_colour{0, 1, 0, 0.5f};
inline const engine::color freeze_colour{0, 0.5f, 1, 0.5f};

class spell_world : public weapons_test::shot_world {
protected:
    void SetUp() override {
        shot_world::SetUp();
        static bool registered = [] {
            register_spells_components();
            return true;
        }();
        (void)registered;
        assets.write("info", weapons_test::test_info({{"fireColor", {1, 0.5, 0, 0.5}},
                                                      {"poisonColor", {0, 1, 0, 0.5}},
                                                      {"freezeColor", {0, 0.5, 1, 0.5}},
                                                      {"heatingFactor", 5},
                                                      {"inverseBlackForceFactor", 8}}));
        spell_record::reset();
        start_shooting();
    }

    // A unit of kind T with a 1 x 1 box centred on `at` and one body sprite, on a team's
    // unit layer.
    template <class T = unit_with_props>
    T& box_unit(engine::vec2 at, int layer = engine::physics_layers::enemy, float health = 100) {
        engine::object& o = scene->create("box unit");
        o.set_active(false);  // the box is looked up as the unit wakes
        o.set_layer(layer);
        o.set_position(at);
        engine::object& body = scene->create("body", &o);
        body.add_component<engine::sprite>().color = {1, 1, 1, 1};
        auto& u = o.add_component<T>();
        u.bounds_header = "box";
        u.max_health = health;
        o.set_active(true);
        return u;
    }
    static float damage_taken(const unit& u) { return (1 - u.current_health) * u.max_health; }

    // An inactive spell object of the player's team at `at`, with component S.
    template <class S>
    S& spell(engine::vec2 at, const std::string& name = "spell") {
        engine::object& o = scene->create(name);
        o.set_active(false);
        o.set_layer(engine::physics_layers::player);
        o.set_position(at);
        return o.add_component<S>();
    }
    static void wake(engine::component& c) { c.owner().set_active(true); }

    static engine::color body_colour(const unit& u) {
        return u.owner().child(0)->get_component<engine::sprite>()->color;
    }
    static spellTrigger* trigger_named(unit& u, const std::string& name) {
        for (auto& st : u.spellTriggers)
            if (st->name() == name) return st.get();
        return nullptr;
    }
    // A chained lightning of `count` links at `at`, with the shipped bolt.
    light2& chain(engine::vec2 at, int count) {
        assets.write("effects/bolt", weapons_test::repo_asset("effects/bolt"));
        auto& l = spell<light2>(at, "lightning");
        scene->create("bolts", &l.owner());
        l.targetsCount = count;
        return l;
    }
    // The older two-link lightning at `at`, with its two bolts made in advance.
    light& old_lightning(engine::vec2 at) {
        auto& l = spell<light>(at, "old lightning");
        engine::object& bolts = scene->create("bolts", &l.owner());
        for (int i = 0; i < 2; ++i)
            scene->create("bolt", &bolts).add_component<engine::lightning_bolt>();
        return l;
    }
    static std::vector<unit*> struck(const light2& l) {
        std::vector<unit*> out;
        for (auto& h : l.hits) out.push_back(h.target.get());
        return out;
    }
};

}  // namespace spells_test
