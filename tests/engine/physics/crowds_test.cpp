// Kinematic bodies (the parts of the living) keep their shapes out of Box2D while no dynamic
// body that meets them is near, and meet everything they met before on the same steps: the
// watch's sensors, the shapes it brings back for solid bodies, and the matrix.

#include <algorithm>
#include <functional>
#include <string>

#include "physics_fixture.hpp"

namespace physics_test {
namespace {

namespace pl = physics_layers;

// What a scene heard, step by step, in a form two runs can be compared by.
struct heard_log : component, contact_listener {
    // Both pointers stay null until play() sets them, and note() dereferences them unchecked, so
    // they must be set before the first step that can make a contact.
    std::vector<std::string>* out = nullptr;
    int* step = nullptr;
    void note(const char* what, collider& other) {
        // Zero-padded, so that sorting keeps the steps in order.
        std::string at = std::to_string(*step);
        // A trigger entered on step 7 gives "0007 living trigger+ arrow"; unpadded, step 12 would
        // sort before step 7. The std::min keeps the unsigned subtraction from wrapping once a
        // step number has more than four digits.
        out->push_back(std::string(4 - std::min<std::size_t>(4, at.size()), '0') + at + " " +
                       owner().name() + " " + what + " " + other.owner().name());
    }
    void on_trigger_enter(collider& o) override { note("trigger+", o); }
    void on_trigger_exit(collider& o) override { note("trigger-", o); }
    void on_collision_enter(const collision& c) override { note("collision+", *c.other); }
    void on_collision_exit(collider& o) override { note("collision-", o); }
};

// A living part: a kinematic body with a box, moved by game code every step.
object& living_part(scene& s, const char* name, vec2 at, vec2 size, int layer = pl::enemy,
                    bool trigger = false) {
    return box_body_in(s, name, at, size, layer, body_type::kinematic, trigger);
}

// The two trailing flags are easily swapped: trigger comes first, then bullet. The arrow below
// passes true, true, while the solid bullet passes false, true.
object& loose_body(scene& s, const char* name, vec2 at, vec2 size, vec2 speed, int layer,
                   bool trigger = false, bool bullet = false) {
    object& o = box_body_in(s, name, at, size, layer, body_type::dynamic, trigger);
    auto& rb = *o.get_component<rigidbody>();
    rb.set_velocity(speed);
    rb.set_bullet(bullet);
    return o;
}

// One scenario run with the watch on or off: what was heard, where every body ended, and
// whether any kinematic body had its shapes away.
struct outcome {
    std::vector<std::string> heard;
    std::vector<vec2> ends;
    // Sticky: one kinematic body found without its shapes after one step is enough to set it for
    // the whole run.
    bool away = false;
};

using setup_fn = std::function<void(scene&, std::function<void(int)>&)>;

// Builds a fresh scene and world for each run, so that two calls with the same setup differ in the
// watch setting alone. The setup fills the scene and may replace each_step; the listeners are
// attached after it, and then the steps run.
outcome play(bool watch, const setup_fn& setup, int steps) {
    register_physics_components();
    scene s;
    physics_world world{s};
    world.set_sheds_unreached_shapes(watch);
    outcome o;
    int step = 0;
    // Starts as a no-op because some setups leave it alone, and calling an empty std::function
    // throws.
    std::function<void(int)> each_step = [](int) {};
    setup(s, each_step);
    // Covers the bodies that setup made, not ones a later each_step might add. Objects without a
    // rigidbody, such as the ground, get no log of their own; a contact with them is noted from
    // the body's side.
    for (rigidbody* rb : s.find_all<rigidbody>()) {
        auto& log = rb->owner().add_component<heard_log>();
        log.out = &o.heard;
        log.step = &step;
    }
    // Counts in the outer variable, which the logs read through their pointer. A new int declared
    // here would leave each line stamped with step 0.
    for (step = 1; step <= steps; ++step) {
        // Game code moves its parts before the step, so the contacts of step n are those of the
        // poses set for n.
        each_step(step);
        s.step(s.clock().fixed_delta);
        for (rigidbody* rb : s.find_all<rigidbody>())
            o.away = o.away || (rb->is_kinematic() && rb->shapes_away());
    }
    for (rigidbody* rb : s.find_all<rigidbody>()) o.ends.push_back(rb->position());
    return o;
}

// Within a step, the order Box2D tells its contacts in is its own; what is told, and on
// which step, is what counts.
void expect_same(outcome kept, outcome watched) {
    // The outcomes are taken by value, so sorting leaves the caller's logs as they were.
    std::sort(kept.heard.begin(), kept.heard.end());
    std::sort(watched.heard.begin(), watched.heard.end());
    // Comparing whole lists catches a contact that is missing, doubled or told one step early or
    // late, since the step is part of the text.
    EXPECT_EQ(watched.heard, kept.heard);
    // The loop below indexes both lists by the size of one, so unequal sizes must stop here.
    // ASSERT returns from this helper only; the calling test goes on.
    ASSERT_EQ(watched.ends.size(), kept.ends.size());
    for (std::size_t i = 0; i < kept.ends.size(); ++i) {
        EXPECT_NEAR(watched.ends[i].x, kept.ends[i].x, 1e-4f) << i;
        EXPECT_NEAR(watched.ends[i].y, kept.ends[i].y, 1e-4f) << i;
    }
}

// A crowd of living parts walking to the left over the ground, which game code moves.
void walking_crowd(scene& s, std::function<void(int)>& each_step, int count) {
    object& g = s.create("ground");
    g.set_layer(pl::ground);
    g.set_position(vec2{0, -0.5f});
    g.add_component<box_collider>().set_size({80, 1});
    std::vector<object*> parts;
    for (int i = 0; i < count; ++i)
        parts.push_back(
            &living_part(s, "living", {static_cast<float>(i % 4) * 0.2f, 1.0f}, {0.4f, 2}));
    // The vector is captured by copy because the local one is gone when the steps run; the objects
    // it points to belong to the scene. Parts 0.4 wide stand 0.2 apart, and the bobbing dips their
    // feet up to 0.02 below the ground's top at 0, so they do overlap each other and the ground.
    each_step = [parts](int n) {
        for (std::size_t i = 0; i < parts.size(); ++i)
            parts[i]->set_position(vec2{static_cast<float>(i % 4) * 0.2f - 0.05f * n,
                                        1.0f + 0.02f * std::sin(0.3f * n + i)});
    };
}

TEST(living_crowd, puts_its_shapes_away_and_moves_as_game_code_says) {
    outcome kept = play(
        false, [](scene& s, auto& e) { walking_crowd(s, e, 12); }, 60);
    outcome watched = play(
        true, [](scene& s, auto& e) { walking_crowd(s, e, 12); }, 60);
    // Without this the comparison would also pass if the watch never put a shape away.
    EXPECT_TRUE(watched.away);
    EXPECT_FALSE(kept.away);
    EXPECT_TRUE(kept.heard.empty()) << "the living never touch each other or the ground";
    expect_same(kept, watched);
}

// A dynamic body meets one of the living: on the same steps with the watch on as off, and
// it ends where it would have.
struct meeting {
    const char* what;
    int steps;
    // A plain function pointer, so the table's lambdas can't capture; whatever a scenario needs
    // later goes into the each_step function it assigns.
    void (*setup)(scene&, std::function<void(int)>&);
};

const meeting meetings[] = {
    {"an arrow's head flies through a living part", 30,
     [](scene& s, std::function<void(int)>& each) {
         walking_crowd(s, each, 6);
         object& a = loose_body(s, "arrow", {-8, 1.2f}, {0.6f, 0.1f}, {30, 0},
                                pl::player_projectile, true, true);
         a.get_component<rigidbody>()->set_gravity_scale(0);
     }},
    {"a falling ball lands on a living part's head", 80,
     [](scene& s, std::function<void(int)>& each) {
         object& part = living_part(s, "living", {0, 1}, {1.2f, 2});
         // Capturing by reference is sound here because part names an object in the scene, not a
         // local of this lambda, which has returned by the time the steps run.
         each = [&part](int n) { part.set_position(vec2{0.002f * n, 1}); };
         // The underside falls from 5.85 to the part's top at 2, which takes about 44 steps of
         // 0.02 s and leaves the rest of the 80 for the landing to settle.
         loose_body(s, "ball", {0.1f, 6}, {0.3f, 0.3f}, {0, 0}, pl::default_layer);
     }},
    {"a fast bullet meets a thin living part in the time-of-impact pass", 20,
     [](scene& s, std::function<void(int)>&) {
         living_part(s, "living", {3, 1}, {0.05f, 2});
         // At 120 units a second it covers 2.4 a step: its centre would go from 1.2 to 3.6, past a
         // part only 0.05 thick at 3, so no step would end with the two overlapping.
         object& b = loose_body(s, "bullet", {-6, 1}, {0.1f, 0.1f}, {120, 0}, pl::player_projectile,
                                false, true);
         b.get_component<rigidbody>()->set_gravity_scale(0);
     }},
    {"a ball thrown at a wall bounces into a living part in the same step", 12,
     [](scene& s, std::function<void(int)>&) {
         object& wall = s.create("wall");
         wall.set_position(vec2{2, 1});
         auto& w = wall.add_component<box_collider>();
         w.set_size({0.2f, 4});
         w.set_bounciness(1);
         living_part(s, "living", {1.35f, 1}, {0.1f, 2});
         object& ball = loose_body(s, "ball", {1.2f, 1}, {0.2f, 0.2f}, {60, 0}, pl::default_layer,
                                   false, true);
         ball.get_component<rigidbody>()->set_gravity_scale(0);
         ball.get_component<collider>()->set_bounciness(1);
     }},
    {"a living part's sensor sees a box fall through it", 60,
     [](scene& s, std::function<void(int)>& each) {
         object& eye = living_part(s, "eye", {0, 1}, {2, 1}, pl::enemy, true);
         each = [&eye](int n) { eye.set_position(vec2{0.01f * n, 1}); };
         // With no ground to stop it, the box reaches the sensor's top at 2 near step 38 and is
         // out below 0 near step 51, so 60 steps cover both the enter and the exit.
         loose_body(s, "box", {0, 5}, {0.3f, 0.3f}, {0, 0}, pl::default_layer);
     }},
    {"a sensor and a dead body asleep inside a living part's sensor", 120,
     [](scene& s, std::function<void(int)>&) {
         object& g = s.create("ground");
         g.set_layer(pl::ground);
         g.set_position(vec2{0, -0.5f});
         g.add_component<box_collider>().set_size({20, 1});
         living_part(s, "eye", {0, 0.5f}, {3, 1}, pl::enemy, true);
         // Drops 0.15 onto the ground and stays within the sensor, which spans 0 to 1 in height.
         // The 120 steps last 2.4 s, long enough for Box2D to put a resting body to sleep.
         object& dead = loose_body(s, "dead", {0, 0.3f}, {0.3f, 0.3f}, {0, 0}, pl::default_layer);
         dead.get_component<rigidbody>()->set_parks_when_asleep(true);
     }},
};

TEST(living_crowd, meets_arrows_and_falling_bodies_on_the_same_steps_as_with_its_shapes) {
    for (const meeting& m : meetings) {
        SCOPED_TRACE(m.what);
        outcome kept = play(false, m.setup, m.steps);
        outcome watched = play(true, m.setup, m.steps);
        // Two empty logs would compare equal, so a scenario that misses its target has to fail
        // here.
        ASSERT_FALSE(kept.heard.empty()) << "the scenario makes a contact";
        expect_same(kept, watched);
    }
}

TEST(living_crowd, meets_a_body_of_every_layer_the_matrix_lets_it_meet) {
    for (const physics_layers::named_layer& l : physics_layers::table()) {
        SCOPED_TRACE(std::string(l.name));
        auto setup = [layer = l.layer](scene& s, std::function<void(int)>& each) {
            object& part = living_part(s, "living", {0, 1}, {1, 2});
            each = [&part](int n) { part.set_position(vec2{0.01f * n, 1}); };
            loose_body(s, "box", {0, 5}, {0.3f, 0.3f}, {0, 0}, layer);
        };
        outcome kept = play(false, setup, 60);
        outcome watched = play(true, setup, 60);
        // Checks the scenario against the matrix in both directions: a layer that meets the enemy
        // layer must be heard, and one that doesn't must leave the log empty.
        EXPECT_EQ(kept.heard.empty(), !pl::collides(pl::enemy, l.layer));
        expect_same(kept, watched);
    }
}

TEST(living_crowd, a_part_that_dies_while_an_arrow_is_in_it_tells_nothing_new) {
    // The arrow's head rests in a living part; the part turns dynamic (the body falls).
    auto setup = [](scene& s, std::function<void(int)>& each) {
        object& part = living_part(s, "living", {0, 1}, {1, 2});
        object& arrow =
            loose_body(s, "arrow", {0, 1.5f}, {0.5f, 0.1f}, {0, 0}, pl::player_projectile, true);
        arrow.get_component<rigidbody>()->set_gravity_scale(0);
        each = [&part](int n) {
            // Runs before step 10 is simulated. Nothing holds the part up, so its top falls from 2
            // past the arrow's underside at 1.45 in about 17 steps, and the 30 steps take in the
            // parting too.
            if (n == 10) part.get_component<rigidbody>()->set_kind(body_type::dynamic);
        };
    };
    outcome kept = play(false, setup, 30);
    outcome watched = play(true, setup, 30);
    ASSERT_FALSE(kept.heard.empty());
    expect_same(kept, watched);
}

TEST(living_crowd, switching_the_watch_off_hands_its_contacts_to_box2d_unheard) {
    scene s;
    // The watch is never switched on here: a new world already has it on, which the shapes_away()
    // assertion below depends on.
    physics_world world{s};
    object& part = living_part(s, "living", {0, 1}, {1, 2});
    object& arrow =
        loose_body(s, "arrow", {0, 1.5f}, {0.5f, 0.1f}, {0, 0}, pl::player_projectile, true);
    arrow.get_component<rigidbody>()->set_gravity_scale(0);
    auto& heard = part.add_component<recorder>();
    for (int i = 0; i < 5; ++i) s.step(s.clock().fixed_delta);
    ASSERT_EQ(heard.trigger_enters, 1);
    // With the shapes still away, the enter just counted came from the watch and not from a Box2D
    // contact.
    ASSERT_TRUE(body_of(part).shapes_away());
    world.set_sheds_unreached_shapes(false);
    // The shapes must be back at once, before another step runs.
    EXPECT_FALSE(body_of(part).shapes_away());
    for (int i = 0; i < 5; ++i) s.step(s.clock().fixed_delta);
    // Box2D now begins a contact of its own for the same overlap; passing that on would make this
    // 2.
    EXPECT_EQ(heard.trigger_enters, 1);
    EXPECT_EQ(heard.trigger_exits, 0);
    EXPECT_GT(world.contact_count(), 0) << "Box2D has the contact now";
    // Moves the arrow clear of the part, so the exit has to come through the contact that Box2D
    // took over.
    arrow.set_position(vec2{20, 1.5f});
    for (int i = 0; i < 2; ++i) s.step(s.clock().fixed_delta);
    EXPECT_EQ(heard.trigger_exits, 1);
}

TEST(living_crowd, queries_and_new_layers_bring_a_parts_shapes_back) {
    scene s;
    physics_world world{s};
    object& part = living_part(s, "living", {0, 1}, {1, 2});
    s.step(s.clock().fixed_delta);
    ASSERT_TRUE(body_of(part).shapes_away());
    // The query has to find a part whose shapes are away when it is asked, so it brings them back
    // itself.
    EXPECT_EQ(world.overlap_point({0, 1}), part.get_component<collider>());
    EXPECT_FALSE(body_of(part).shapes_away());
    s.step(s.clock().fixed_delta);
    ASSERT_TRUE(body_of(part).shapes_away()) << "away again: nothing dynamic near";
    // The step before this put the shapes away again; otherwise the query would already have
    // restored them and the next check would prove nothing about layers.
    part.set_layer(pl::player);
    EXPECT_FALSE(body_of(part).shapes_away());
    EXPECT_NEAR(part.get_component<collider>()->bounds().size().y, 2.0f, 0.05f);
}

}  // namespace
}  // namespace physics_test
