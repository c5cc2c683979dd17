#pragma once
// The weapons' test world: the game's test scene (camera with its ground marker at y = -5,
// world, effects, controller) with a physics world, pooled sounds that count how often they
// are asked for, and builders for units with colliders in the shapes the hit rules look at.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "contracts/data.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/physics.hpp"
#include "game/game_fixture.hpp"
#include "pool/pool.hpp"
#include "units/man.hpp"
#include "units/trigger.hpp"
#include "units/unit.hpp"
#include "units/units_register.hpp"
#include "weapons/weapons_register.hpp"

namespace weapons_test {

using game_test::json;

// A pooled sound that only counts: handed out, it notes its name and goes straight back.
class counted_sound : public game::pool {
public:
    static std::map<std::string, int>& plays() {
        static std::map<std::string, int> p;
        return p;
    }
    void active() override {
        ++plays()[owner().name()];
        game::pool::remove(*this);
    }
};

// Hears what a trigger reports.
class trigger_listener : public engine::behaviour, public game::trigger_receiver {
public:
    std::vector<int> counters;
    std::vector<std::string> calls;
    bool reset_each = false;
    void on_trigger(game::trigger& t) override {
        counters.push_back(t.counter);
        if (reset_each) t.reset();
    }
    void on_message(std::string_view name, const std::any&) override { calls.emplace_back(name); }
};

inline void register_weapon_test_kinds() {
    static bool done = false;
    if (done) return;
    done = true;
    game_test::register_test_kinds();
    game::register_units_components();
    game::register_weapons_components();
    auto& r = engine::component_registry::get();
    r.add<counted_sound>("counted_sound");
    r.add<trigger_listener>("trigger_listener").field("reset_each", &trigger_listener::reset_each);
}

// The repository's own asset, for tests that check the shipped arrow and bow.
inline json repo_asset(const std::string& path) {
    std::ifstream in(std::string(ARROWKEEP_SOURCE_DIR) + "/assets/" + path + ".json");
    std::stringstream s;
    s << in.rdbuf();
    return json::parse(s.str());
}

class weapons_world : public game_test::world_test {
protected:
    void SetUp() override {
        register_weapon_test_kinds();
        world_test::SetUp();
        counted_sound::plays().clear();
        engine::physics_layers::reset_matrix();
    }
    void TearDown() override {
        physics.reset();
        world_test::TearDown();
        counted_sound::plays().clear();
    }

    // The scene with physics; `sounds` become pooled templates under the pool manager.
    void start_world(const std::vector<std::string>& sounds = {}) {
        json scene_doc = game_test::test_scene();
        json manager = {{"name", "pool manager"},
                        {"components", json::array({{{"type", "pool"}}})},
                        {"children", json::array()}};
        for (const auto& s : sounds)
            manager["children"].push_back(
                {{"name", s}, {"components", json::array({{{"type", "counted_sound"}}})}});
        scene_doc["objects"].push_back(manager);
        assets.write("scenes/test", scene_doc);
        game::services::install(&game_test::test_screens::instance());
        scene = std::make_unique<engine::scene>();
        physics = std::make_unique<engine::physics_world>(*scene);
        ASSERT_TRUE(engine::assets::load_scene("scenes/test", *scene));
    }

    int plays(const std::string& name) const {
        auto it = counted_sound::plays().find(name);
        return it == counted_sound::plays().end() ? 0 : it->second;
    }

    // Fixed steps of exactly one frame each.
    void steps(int n) {
        for (int k = 0; k < n; ++k) scene->step(engine::game_clock::fixed_delta);
    }

    // A static ground slab named "#land" whose top is at y.
    engine::object& land(float top = -5) {
        engine::object& g = scene->create("#land");
        g.set_tag("npu");
        g.set_layer(engine::physics_layers::ground);
        g.set_position(engine::vec2{0, top - 0.5f});
        g.add_component<engine::box_collider>().set_size({200, 1});
        return g;
    }

    std::unique_ptr<engine::physics_world> physics;
};

}  // namespace weapons_test
