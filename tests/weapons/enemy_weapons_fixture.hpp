/*
 * Setting up a test fills its asset store with an info table and weapon prefabs, and
 * start_fighting then opens a scene with ground at y = -5. That order matters, because a unit's
 * bounds_header names an entry of the info table. armed and block put the two sides into the
 * scene: a stickman whose weapon has had one frame to set itself up, and a target that wakes once
 * it is complete. damage_taken turns the target's health back into points of damage.
 */
#pragma once
// The enemies' weapons in the weapons' test world: the shipped blade, spear, rocks, bomb and
// blast, stickmen that carry them, and tall walls on both sides of a thrower so that a throw
// lands whichever way the hand points.
#include <string>
#include <vector>

#include "engine/physics/colliders.hpp"
#include "shot_fixture.hpp"
#include "units/enemy_register.hpp"
#include "units/siege_register.hpp"
#include "weapons/enemy_weapons_register.hpp"

namespace weapons_test {

// Extents are half sizes. Figures that stand have their centre raised by half their height, so the
// box starts at the feet: the stickman's centre 1.6 and extent 1.6 span y from 0 to 3.2. The box
// and the shield are centred on their position instead.
inline json enemy_info() {
    json extra = {
        {"bounds_by_header",
         json::array(
             {{{"name", "zero"}, {"bounds", {{"center", {0, 0, 0}}, {"extents", {0, 0, 0}}}}},
              {{"name", "stickman"},
               {"bounds", {{"center", {0, 1.6, 0}}, {"extents", {0.5, 1.6, 0}}}},
               {"distance_clif", 0.2}},
              {{"name", "box"}, {"bounds", {{"center", {0, 0, 0}}, {"extents", {0.5, 0.5, 0}}}}},
              {{"name", "wall"}, {"bounds", {{"center", {0, 5, 0}}, {"extents", {0.5, 5, 0}}}}},
              {{"name", "catapult"},
               {"bounds", {{"center", {0, 1.2, 0}}, {"extents", {2, 1.2, 0}}}},
               {"distance_clif", 0.1}},
              {{"name", "ram"},
               {"bounds", {{"center", {0, 1.3, 0}}, {"extents", {2.5, 1.3, 0}}}},
               {"distance_clif", 0.1}},
              {{"name", "shield"},
               {"bounds", {{"center", {0, 0, 0}}, {"extents", {0.5, 0.95, 0}}}}}})},
        {"catapult_worker_epsilon", 0.2},
        {"default_stickman",
         json::array({{{"name", "idle"}, {"clips", json::array({"man_idle"})}},
                      {{"name", "move"}, {"clips", json::array({"man_walk"})}},
                      {{"name", "attack"}, {"clips", json::array({"man_attack"})}}})},
        {"ultras",
         json::array({{{"type", "health_2_5"},
                       {"effects", json::array({{{"prop", "health"}, {"value", 2.5}}})}}})}};
    return test_info(extra);
}

// Works on a copy, so the list shared with the other shot tests stays as it is.
inline std::vector<std::string> enemy_sounds() {
    std::vector<std::string> s = shot_sounds;
    for (const char* n :
         {"spear attack", "rock throw", "bomb attack", "explosion", "death", "sword attack"})
        s.emplace_back(n);
    return s;
}

class enemy_weapons_world : public shot_world {
protected:
    void SetUp() override {
        shot_world::SetUp();
        // SetUp runs before each test, but component types need registering once per process,
        // hence the static flag.
        static bool registered = false;
        if (!registered) {
            registered = true;
            game::register_enemy_weapons_components();
            game::register_siege_components();
            game::register_enemy_components();
        }
        assets.write("info", enemy_info());
        // These come from the repository, so a change to one of these prefabs can change what the
        // tests measure.
        for (const char* path : {"weabons/sword", "weabons/spear", "weabons/rock",
                                 "weabons/rock cata", "weabons/bomb", "effects/bomb_blast"})
            assets.write(path, repo_asset(path));
    }
    void start_fighting() {
        start_world(enemy_sounds());
        land(-5);
    }
    // A stickman of the enemy team carrying weapon W, set up.
    template <class W>
    W& armed(engine::vec2 at, float damage = 1, float force = 30) {
        game::man& m = stickman(at, engine::physics_layers::enemy);
        // Damage and force are in place before the weapon exists, so its set-up in the frame below
        // can already read them.
        m.damage = damage;
        m.shoot_force = force;
        W& w = m.owner().add_component<W>();
        frames(1);
        return w;
    }
    // A unit of the player's team: a box of the named size at `at`, with a solid collider.
    game::unit& block(engine::vec2 at, const std::string& header = "wall",
                      int layer = engine::physics_layers::player) {
        engine::object& o = scene->create("block");
        // The unit stays inactive until its header, health and collider are there, and wakes at
        // the end with all of them.
        o.set_active(false);
        o.set_layer(layer);
        o.set_position(at);
        auto& u = o.add_component<game::unit>();
        u.bounds_header = header;
        u.max_health = 100;
        engine::object& shape = scene->create("shape", &o);
        shape.set_layer(layer);
        auto& box = shape.add_component<engine::box_collider>();
        // The collider has to match the bounds of the same name: 10 high and shifted up by 5, it
        // spans 0 to 10 like the "wall" entry. Other headers get a 1 x 1 collider, which fits
        // "box".
        if (header == "wall") {
            box.set_size({1, 10});
            box.set_offset({0, 5});
        } else {
            box.set_size({1, 1});
        }
        o.set_active(true);
        return u;
    }
    // current_health is a fraction of max_health: 0.985 of 100 gives 1.5 points of damage.
    static float damage_taken(const game::unit& u) { return (1 - u.current_health) * u.max_health; }
};

}  // namespace weapons_test
