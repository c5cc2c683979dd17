#pragma once
// A scene with physics and the game's kinds registered, reading the real assets (the bounds
// table and the stickman, guard, swordsman and castle assets), with the unit registry and the
// controller's state fresh for every test.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "contracts/camera_shocker.hpp"
#include "contracts/data.hpp"
#include "contracts/gain.hpp"
#include "contracts/game_state.hpp"
#include "contracts/perom.hpp"
#include "contracts/services.hpp"
#include "engine/assets/assets.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/scene.hpp"
#include "engine/log/log.hpp"
#include "engine/media/register.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/sprite.hpp"
#include "engine/time/clock.hpp"
#include "engine/time/random.hpp"
#include "game/king.hpp"
#include "program/program.hpp"
#include "units/castle.hpp"
#include "units/man.hpp"
#include "units/unit.hpp"

namespace units_test {

using namespace game;

// Counts what a behaviour on a unit's object is told.
class probe : public engine::behaviour {
public:
    int disables = 0;
    void on_disable() override { ++disables; }
};

// Counts how often its unit passes it on as an embedded unit.
class embedded_unit : public unit {
public:
    int calls = 0;
    void onEmbedorKilled() override { ++calls; }
};

class unit_fixture : public ::testing::Test {
protected:
    unit_fixture() {
        engine::register_media_components();
        game::register_components();
        engine::assets::set_root(ARROWKEEP_SOURCE_DIR "/assets");
        engine::physics_layers::reset_matrix();
        engine::random::seed(5);
        renew_own_game();
        services::reset();
        game::install_services();
    }
    ~unit_fixture() override {
        renew_own_game();
        services::reset();
    }

    // Frames of 1/60 s, as the game runs headless.
    void run(double seconds) {
        int frames = static_cast<int>(std::lround(seconds * 60));
        for (int i = 0; i < frames; ++i) s.step(1.0 / 60);
    }
    // Frames of exactly one fixed step each.
    void steps(int n) {
        for (int i = 0; i < n; ++i) s.step(engine::game_clock::fixed_delta);
    }

    // A copy of a unit asset, placed at `at`.
    engine::object& spawn(const std::string& path, engine::vec2 at = {}) {
        auto p = engine::assets::load_prefab(path);
        EXPECT_TRUE(p) << path;
        engine::object& o = engine::instantiate(*p, at, 0);
        return o;
    }
    template <class T>
    T& spawn_unit(const std::string& path, engine::vec2 at = {}) {
        T* u = spawn(path, at).get_component<T>();
        EXPECT_NE(u, nullptr) << path;
        return *u;
    }

    // A wide static slab whose top is at `top`, on the ground layer.
    engine::object& ground(float top) {
        engine::object& g = s.create("ground");
        g.set_layer(engine::physics_layers::ground);
        g.set_position(engine::vec2{0, top - 0.5f});
        g.add_component<engine::box_collider>().set_size({200, 1});
        return g;
    }

    // A unit built in code: an object with a shape child holding `sprites` sprites, and
    // optionally a health bar, then the unit component of kind T.
    template <class T>
    T& make_unit(const std::string& name, int sprites = 1, bool with_bar = false) {
        engine::object& o = s.create(name);
        engine::object& shape = s.create("shape", &o);
        for (int i = 0; i < sprites; ++i) {
            auto& sp = s.create("part", &shape).add_component<engine::sprite>();
            sp.color = {0.1f * static_cast<float>(i + 1), 0.2f, 0.3f, 1};
        }
        if (with_bar) {
            engine::object& bar = s.create("bar", &o);
            s.create("static", &bar).add_component<engine::sprite>();
            s.create("move", &bar).add_component<engine::sprite>();
        }
        return o.add_component<T>();
    }

    static bool listed(const unit_contract* u) {
        for (auto& h : data::units())
            if (h.get() == u) return true;
        return false;
    }

    game::state game_state;  // the test's own game, made before the scene and gone after it
    engine::scene s;
    engine::physics_world world{s};
};

}  // namespace units_test
