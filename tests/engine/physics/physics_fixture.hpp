#pragma once
// A scene with a physics world, and the few builders the physics tests share.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/scene.hpp"
#include "engine/physics/physics.hpp"

namespace physics_test {

using namespace engine;

// Keeps everything it is told.
struct recorder : component, contact_listener {
    int trigger_enters = 0, trigger_exits = 0, collision_enters = 0, collision_exits = 0;
    std::vector<collider*> met;  // the other collider of each enter, in order
    collision last;

    void on_trigger_enter(collider& other) override {
        ++trigger_enters;
        met.push_back(&other);
    }
    void on_trigger_exit(collider&) override { ++trigger_exits; }
    void on_collision_enter(const collision& c) override {
        ++collision_enters;
        met.push_back(c.other);
        last = c;
    }
    void on_collision_exit(collider&) override { ++collision_exits; }
};

class physics_fixture : public ::testing::Test {
protected:
    physics_fixture() {
        register_physics_components();
        physics_layers::reset_matrix();
    }
    ~physics_fixture() override { physics_layers::reset_matrix(); }

    // Frames of 1/60 s, as the game runs headless.
    void run(double seconds) {
        int frames = static_cast<int>(std::lround(seconds * 60));
        for (int i = 0; i < frames; ++i) s.step(1.0 / 60);
    }
    // Frames of exactly one fixed step each.
    void run_steps(int n) {
        for (int i = 0; i < n; ++i) s.step(s.clock().fixed_delta);
    }

    // A wide static slab whose top is at `top`.
    object& ground(float top = 0, int layer = physics_layers::ground, float width = 40) {
        object& g = s.create("ground");
        g.set_layer(layer);
        g.set_position(vec2{0, top - 0.5f});
        g.add_component<box_collider>().set_size({width, 1});
        return g;
    }

    object& box_body(vec2 at, vec2 size = {1, 1}, int layer = 0,
                     body_type kind = body_type::dynamic) {
        object& o = s.create("box");
        o.set_layer(layer);
        o.set_position(at);
        auto& rb = o.add_component<rigidbody>();
        rb.set_kind(kind);
        o.add_component<box_collider>().set_size(size);
        return o;
    }

    scene s;
    physics_world world{s};
};

inline rigidbody& body_of(object& o) { return *o.get_component<rigidbody>(); }

}  // namespace physics_test
