/*
 * Checks the real enemy prefabs against a table of the parts they should carry, then plays some of
 * them against a real castle. The first tests load prefabs without spawning them and compare their
 * components, looks and kill gold, the last also with the catalogue in king::items. The later ones
 * spawn units, step the scene until a state or clip appears, and then measure. Catalogue and unit
 * lists are shared between tests, so they are cleared where leftovers would count.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "contracts/gain.hpp"
#include "contracts/info.hpp"
#include "enemy_fixture.hpp"
#include "units/jumber_controller.hpp"
#include "units/miner.hpp"
#include "weapons/enemy_weapons_register.hpp"

namespace units_test {
namespace {

// One row of expectations. The name is the prefab's name under "units/", and the controller and
// weapon are compared as text with the type names of the components on the prefab's root.
struct kind {
    const char* name;
    const char* controller;  // component type name, or "miner" for a unit that is its own
    const char* weapon;
    game::space_layer layer;
};

// A new enemy prefab needs a row here to be covered by the load and look tests. The number of rows
// is also the least number of units the catalogue must hold.
const std::vector<kind> kinds = {
    {"swordm", "enemy_controller", "sword", space_layer::ground},
    {"swordm_golden", "enemy_controller", "sword", space_layer::ground},
    {"swordm_long", "enemy_controller", "sword", space_layer::ground},
    {"swordm_tall", "enemy_controller", "sword", space_layer::ground},
    {"spearm", "enemy_controller", "spear_reloader", space_layer::ground},
    {"axeman", "enemy_controller", "sword", space_layer::ground},
    {"pixm", "miner", "sword", space_layer::ground},
    {"archer", "enemy_controller", "bow", space_layer::ground},
    {"archer_mini", "jumber_controller", "bow", space_layer::ground},
    {"giant_clup", "enemy_controller", "sword", space_layer::ground},
    {"giant_rock", "enemy_controller", "rock_reloader", space_layer::ground},
    {"fly_bomb", "enemy_controller", "bomb_reloader", space_layer::fly},
    {"fly_bomb_blue", "enemy_controller", "bomb_reloader", space_layer::fly},
    {"fly_spear", "enemy_controller", "spear_reloader", space_layer::fly},
};

class enemy_kinds : public enemy_fixture {
protected:
    // The base fixture's constructor has already registered the controllers by now. The weapon
    // components are added before a test body loads a prefab that uses them.
    enemy_kinds() { game::register_enemy_weapons_components(); }

    // Looks at the components of this one object and not at its children, so a controller or
    // weapon placed on a body part would not be found.
    static bool has_type(const engine::object& o, const std::string& type) {
        for (auto& c : o.components())
            if (c->type_name() == type) return true;
        return false;
    }
};

TEST_F(enemy_kinds, every_kind_loads_cleanly_with_its_brain_weapon_and_kill_gold) {
    for (const kind& k : kinds) {
        SCOPED_TRACE(k.name);
        // The capture starts before the load and is made anew for each kind, so an error logged
        // while loading is pinned to the prefab that caused it.
        engine::log::capture cap;
        auto p = engine::assets::load_prefab(std::string("units/") + k.name);
        ASSERT_TRUE(p);
        EXPECT_TRUE(cap.messages(engine::log_level::error).empty())
            << ::testing::PrintToString(cap.messages(engine::log_level::error));
        const engine::object& root = p->root();
        auto* m = root.get_component<man>();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->space_Layer, k.layer);
        EXPECT_TRUE(has_type(root, k.controller));
        EXPECT_TRUE(has_type(root, k.weapon));
        // One unit per enemy: the kill marker and the arrows find the first.
        EXPECT_EQ(root.get_components<unit>().size(), 1u);
        auto* g = root.get_component<gain>();
        ASSERT_NE(g, nullptr);
        EXPECT_GT(g->gold_on_kill, 0);
        EXPECT_TRUE(has_type(root, "_Gameo"));
    }
}

TEST_F(enemy_kinds, kinds_look_different_from_each_other) {
    // What the eye sees: the colours of every sprite and the body's size and facing.
    std::map<std::set<std::tuple<float, float, float, float>>, std::string> seen;
    for (const kind& k : kinds) {
        auto p = engine::assets::load_prefab(std::string("units/") + k.name);
        ASSERT_TRUE(p);
        // A set ignores order and repeats: two kinds with the same colours and scale count as
        // alike even if one has more sprites.
        std::set<std::tuple<float, float, float, float>> look;
        for (const engine::sprite* sp : p->root().get_components_in_children<engine::sprite>(true))
            look.insert({sp->color.r, sp->color.g, sp->color.b, sp->color.a});
        engine::vec3 sc = p->root().child(0)->local_scale();
        // The body's scale joins the same set as a tuple ending in -1, -1. Colours do not normally
        // hold negative parts, so the two kinds of entry stay apart, and a mirrored body differs
        // by the sign of its scale.
        look.insert({sc.x, sc.y, -1, -1});
        // emplace leaves an existing entry alone, so on a clash the iterator points at the earlier
        // kind and the message can name both.
        auto [it, fresh] = seen.emplace(look, k.name);
        EXPECT_TRUE(fresh) << k.name << " looks like " << it->second;
    }
}

TEST_F(enemy_kinds, the_catalogue_pays_each_kind_its_kill_gold) {
    engine::log::capture cap;
    // Fills the shared list that the loop reads. It is emptied again at the end so that later
    // tests do not start with these items.
    king::loadItems();
    int units = 0;
    for (auto& it : king::items()) {
        if (it->group != item_groups::UNIT) continue;
        ++units;
        // The item's name doubles as the prefab's name, so a renamed prefab shows up as a failed
        // load.
        auto p = engine::assets::load_prefab("units/" + it->name);
        ASSERT_TRUE(p) << it->name;
        EXPECT_EQ(it->gainGold(), p->root().get_component<gain>()->gold_on_kill) << it->name;
        EXPECT_GT(it->gainGold(), 0) << it->name;
    }
    EXPECT_FALSE(cap.contains("no obj with name"));
    EXPECT_GE(units, static_cast<int>(kinds.size()));
    king::items().clear();
}

TEST_F(enemy_kinds, real_kinds_walk_to_the_castle_stop_in_range_and_hurt_it) {
    for (const char* name : {"axeman", "swordm_long", "giant_clup", "archer", "spearm"}) {
        SCOPED_TRACE(name);
        data::units().clear();
        auto& c = spawn_unit<castle>("units/castle", {-8, 0});
        king::currentCastle() = engine::handle<unit_contract>(&c);
        auto& u = spawn_unit<man>(std::string("units/") + name, {22, 0});
        float h = c.current_health;
        // The unit starts 30 to the right of the castle and has 3000 steps, or 60 s, to arrive.
        // The loop ends as soon as the state begins with "rt", so the distance is read close to
        // where the unit stopped.
        for (int i = 0; i < 3000 && u.life_state.rfind("rt", 0) != 0; ++i) steps(1);
        ASSERT_EQ(u.life_state.rfind("rt", 0), 0u) << u.life_state;
        float d = info::distance(u, c);
        EXPECT_LE(d, u.range);
        // The unit stops on the first step in range, so it can be at most one step's walk inside
        // it. The extra hundredth absorbs rounding.
        EXPECT_GT(d, u.range - u.speed * dt * 1.01f);
        float x = u.owner().position().x;
        steps(400);
        EXPECT_EQ(u.owner().position().x, x);
        // The melee kinds strike without contact; what the throwers hit is physics.
        if (std::string(name) != "archer" && std::string(name) != "spearm") {
            EXPECT_LT(c.current_health, h);
        }
        // The castle and the unit are removed, and one step is run, before the next name sets up
        // its own pair at the same places.
        engine::destroy(u.owner());
        engine::destroy(c.owner());
        steps(1);
    }
}

}  // namespace
}  // namespace units_test

namespace units_test {
namespace {

TEST_F(enemy_kinds, every_special_variant_has_one_tinted_entry_that_changes_numbers) {
    const auto& ultras = info::i().ultras;
    // Counting starts at 1, so the value 0 needs no entry. The loop relies on the values being
    // consecutive; a variant added after super_2_5_lowSpeed is not covered until this end is
    // moved.
    for (int t = 1; t <= static_cast<int>(ultraType::super_2_5_lowSpeed); ++t) {
        SCOPED_TRACE(t);
        int found = 0;
        for (const auto& u : ultras) {
            if (static_cast<int>(u.type) != t) continue;
            ++found;
            EXPECT_FALSE(u.effects.empty());
            EXPECT_GT(u.color.a, 0);
            // The values are compared with 1 because a factor of 1 would leave the unit's number
            // as it was.
            for (const auto& e : u.effects) EXPECT_NE(e.value, 1);
        }
        EXPECT_EQ(found, 1);
    }
}

}  // namespace
}  // namespace units_test

namespace units_test {
namespace {

TEST_F(enemy_kinds, a_jumpers_leap_plays_out_while_it_walks_on) {
    auto& c = spawn_unit<castle>("units/castle", {-8, 0});
    king::currentCastle() = engine::handle<unit_contract>(&c);
    auto& u = spawn_unit<man>("units/archer_mini", {40, 0});
    auto* anim = u.owner().get_component<engine::clip_animation>();
    ASSERT_NE(anim, nullptr);
    engine::object* arm = u.owner().child(0)->find_child("arm1");
    ASSERT_NE(arm, nullptr);
    int leaps = 0;
    // At most three leaps are studied, within 1500 polls. The clip is looked for after every step,
    // so a leap is caught close to its start.
    for (int i = 0; i < 1500 && leaps < 3; ++i) {
        steps(1);
        if (!anim->is_playing("man_jump")) continue;
        ++leaps;
        float x = u.owner().position().x;
        // The leap throws the arm up to -120 degrees at 0.2 s; a walk clip asked for on top
        // would fade it out long before.
        float lowest = 0;
        // 20 steps are 0.4 s, which takes in the arm's lowest point at 0.2 s. Asking for -100 and
        // not -120 leaves room for sampling between keys.
        for (int k = 0; k < 20; ++k) {
            steps(1);
            lowest = std::min(lowest, arm->local_rotation());
        }
        EXPECT_LT(lowest, -100);
        EXPECT_LT(u.owner().position().x, x);
        // A new leap is looked for only once this one is over.
        for (int k = 0; k < 50 && anim->is_playing("man_jump"); ++k) steps(1);
    }
    // Without this the test would pass even if no leap had ever been seen, since the checks above
    // sit inside the loop.
    EXPECT_GT(leaps, 0);
}

}  // namespace
}  // namespace units_test
