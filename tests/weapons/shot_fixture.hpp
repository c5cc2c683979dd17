/*
 * Sets up a world in which a test can shoot a bow. SetUp writes the info asset and copies of the
 * shipped prefabs, then start_shooting loads the scene with its counted sounds and lays the
 * ground. After that guard_with_bow makes a stickman, gives him a bow and runs one frame, and
 * nocked lists the arrows the bow holds. A test calls start_shooting before making any unit, since
 * the units need the scene.
 */
#pragma once
// A guard with a bow in the weapons' test world: the shipped arrow, bow and effect assets,
// the shipped stickman, an info asset with the aiming values, and the sounds a shot asks for.

#include <string>
#include <vector>

#include "contracts/data.hpp"
#include "contracts/extensions.hpp"
#include "engine/core/prefab.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/line.hpp"
#include "support/arrow_centre.hpp"
#include "units/man.hpp"
#include "weapons/arrow.hpp"
#include "weapons/bow.hpp"
#include "weapons_fixture.hpp"

namespace weapons_test {

// The ability list has odd cases on purpose: "twice" appears two times with different shoot
// sounds, and "zap" names no sounds.
inline json test_info(json extra = json::object()) {
    json info = {
        {"bounds_by_header",
         json::array(
             {{{"name", "zero"}, {"bounds", {{"center", {0, 0, 0}}, {"extents", {0, 0, 0}}}}},
              {{"name", "stickman"},
               {"bounds", {{"center", {0, 1.6, 0}}, {"extents", {0.5, 1.6, 0}}}}},
              {{"name", "box"}, {"bounds", {{"center", {0, 0, 0}}, {"extents", {0.5, 0.5, 0}}}}}})},
        {"bow_T_pivot", {0, -0.87, 0}},
        {"max_arm_pull", -0.8},
        {"bow_triple_angle", 10},
        {"strikeArrowScale", 2},
        {"strikeArrowScalePolygon", 3},
        {"abCons", json::array({{{"ability", "fire"},
                                 {"soundGround", "fire ground"},
                                 {"soundShoot", "fire shoot"},
                                 {"soundUnit", "fire unit"}},
                                {{"ability", "strike"},
                                 {"soundGround", "strike ground"},
                                 {"soundShoot", "strike shoot"},
                                 {"soundUnit", "strike unit"}},
                                {{"ability", "twice"}, {"soundShoot", "one"}, {"soundGround", ""}},
                                {{"ability", "twice"}, {"soundShoot", "two"}},
                                {{"ability", "zap"}}})}};
    // Replaces whole top-level values and does not merge: passing "abCons" drops the entire list
    // above.
    for (auto& [k, v] : extra.items()) info[k] = v;
    return info;
}

// Each name becomes a counted template in the pool; a sound added to test_info needs its entry
// here too.
inline const std::vector<std::string> shot_sounds{
    "bow attack", "arrow_hit1",    "strikeSound",  "fire ground", "fire shoot",
    "fire unit",  "strike ground", "strike shoot", "strike unit", "one",
    "two",        "arrow flesh",   "arrow wood"};

class shot_world : public weapons_world {
protected:
    void SetUp() override {
        // The base goes first: it prepares the asset folder that the writes below fill.
        weapons_world::SetUp();
        assets.write("info", test_info());
        for (const char* path :
             {"weabons/arrow", "weabons/bow", "weabons/bow-triple", "weabons/bow-fire",
              "effects/blood", "effects/hit", "units/stickman"})
            assets.write(path, repo_asset(path));
    }

    void start_shooting(float ground = -5) {
        start_world(shot_sounds);
        land(ground);
    }

    // A stickman of the shipped asset standing at `at` on a team's unit layer.
    game::man& stickman(engine::vec2 at, int layer = engine::physics_layers::player) {
        auto prefab = engine::assets::load_prefab("units/stickman");
        engine::object& o = engine::instantiate(*prefab, at, 0);
        game::EXTENSIONS::changeLayer(&o, layer);
        return *o.get_component<game::man>();
    }

    // The guard with a bow, set up and ready.
    game::bow& guard_with_bow(const std::string& type = "", engine::vec2 at = {-8, -5}) {
        game::man& m = stickman(at);
        guard = &m;
        game::bow& b = m.owner().add_component<game::bow>();
        // Set before the first frame runs, so the bow's first update already sees its type.
        b.type = type;
        frames(1);
        return b;
    }

    // Empty handles are skipped, so an index here equals the bow's own slot only while no earlier
    // slot is empty.
    std::vector<game::arrow*> nocked(const game::bow& b) const {
        std::vector<game::arrow*> out;
        for (auto& h : b.loaded_arrows)
            if (h) out.push_back(h.get());
        return out;
    }

    // The guard made last; a second guard_with_bow call replaces it.
    game::man* guard = nullptr;
};

using test_support::centre_of;

}  // namespace weapons_test
