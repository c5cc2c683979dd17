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

// A body of the given kind with a box collider, its object on `layer`.
inline object& box_body_in(scene& s, const char* name, vec2 at, vec2 size, int layer,
                           body_type kind, bool trigger = false) {
    object& o = s.create(name);
    o.set_layer(layer);
    o.set_position(at);
    o.add_component<rigidbody>().set_kind(kind);
    auto& c = o.add_component<box_collider>();
    c.set_size(size);
    c.set_trigger(trigger);
    return o;
}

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
        return box_body_in(s, "box", at, size, layer, kind);
    }

    scene s;
    physics_world world{s};
};

inline rigidbody& body_of(object& o) { return *o.get_component<rigidbody>(); }

struct part_spec {
    const char* name;
    vec2 at;  // centre, in the ragdoll's space
    vec2 size;
    bool round;
    int joined_to;  // index of the part it hangs from, -1 for the torso
    vec2 pivot;     // in the ragdoll's space
    float lower, upper;
};

// A stick figure of ten parts held by nine limited hinges.
inline const part_spec ragdoll_parts[] = {
    {"torso", {0, 0}, {0.3f, 0.6f}, false, -1, {}, 0, 0},
    {"head", {0, 0.48f}, {0.3f, 0.3f}, true, 0, {0, 0.32f}, -60, 60},
    {"arm1", {0.22f, 0.1f}, {0.1f, 0.35f}, false, 0, {0.22f, 0.27f}, -120, 120},
    {"arm2", {-0.22f, 0.1f}, {0.1f, 0.35f}, false, 0, {-0.22f, 0.27f}, -120, 120},
    {"armsad1", {0.22f, -0.26f}, {0.1f, 0.3f}, false, 2, {0.22f, -0.09f}, -90, 90},
    {"armsad2", {-0.22f, -0.26f}, {0.1f, 0.3f}, false, 3, {-0.22f, -0.09f}, -90, 90},
    {"leg1", {0.08f, -0.52f}, {0.1f, 0.4f}, false, 0, {0.08f, -0.31f}, -90, 90},
    {"leg2", {-0.08f, -0.52f}, {0.1f, 0.4f}, false, 0, {-0.08f, -0.31f}, -90, 90},
    {"legsad1", {0.08f, -0.95f}, {0.1f, 0.4f}, false, 6, {0.08f, -0.735f}, -90, 0},
    {"legsad2", {-0.08f, -0.95f}, {0.1f, 0.4f}, false, 7, {-0.08f, -0.735f}, -90, 0},
};

inline object& make_ragdoll(scene& where, vec2 at, int layer, object* holder = nullptr) {
    object& root = where.create("ragdoll", holder);
    root.set_local_position(at);
    std::vector<rigidbody*> bodies;
    for (const part_spec& p : ragdoll_parts) {
        object& o = where.create(p.name, &root);
        o.set_layer(layer);
        o.set_local_position(p.at);
        auto& rb = o.add_component<rigidbody>();
        rb.set_mass(p.joined_to < 0 ? 5.0f : 1.0f);
        if (p.round)
            o.add_component<circle_collider>().set_radius(p.size.x * 0.5f);
        else
            o.add_component<box_collider>().set_size(p.size);
        bodies.push_back(&rb);
    }
    for (std::size_t i = 0; i < std::size(ragdoll_parts); ++i) {
        const part_spec& p = ragdoll_parts[i];
        if (p.joined_to < 0) continue;
        auto& j = root.child(static_cast<int>(i))->add_component<hinge_joint>();
        j.set_connected_body(bodies[static_cast<std::size_t>(p.joined_to)]);
        j.set_anchor(p.pivot - p.at);
        j.set_use_limits(true);
        j.set_limits(p.lower, p.upper);
    }
    return root;
}

// A dead ragdoll as the game leaves one, its feet `height` above a wide ground.
struct dead_drop {
    object* ground = nullptr;
    std::vector<rigidbody*> parts;  // torso first
};
inline dead_drop drop_dead_ragdoll(scene& s, float height) {
    dead_drop d;
    d.ground = &s.create("ground");
    d.ground->set_layer(physics_layers::ground);
    d.ground->set_position(vec2{0, -0.5f});
    d.ground->add_component<box_collider>().set_size({60, 1});
    object& doll = make_ragdoll(s, {0, height + 1.15f}, physics_layers::out2);
    d.parts = doll.get_components_in_children<rigidbody>();
    for (rigidbody* rb : d.parts) rb->set_parks_when_asleep(true);
    return d;
}

}  // namespace physics_test
