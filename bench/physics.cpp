// The physics bridge against Box2D alone, on a battle-sized scene: 60 ragdolls (10 bodies and
// 9 limited hinges each) fall onto a ground beside a castle of 200 static bricks while 100
// bullet arrows keep flying into them. Each run steps 10 s of game time (500 fixed steps);
// the engine runs it through its scene (objects, write-back, interpolation, contact delivery
// to a listener on every arrow), the raw world with the same bodies, shapes, joints, filters
// and a contact listener and filter that only count. Reported: time per fixed step of each, and the
// ratio.
//
// Then the pile: 10 to 120 ragdolls as the game leaves its dead (every part on "out2", which
// meets only the ground, out of the pair search while falling clear of it and parked out of
// it once asleep), beside the same castle and arrows: stacked in one column, all in the
// first step (the top of a column of 120 starts 62.5 m up; Box2D alone lands it 3.5 s later
// at 35 m/s, the engine, which holds the dead to 20 m/s, 4.1 s later), spread in a row, or
// arriving one every other step at one spot 3 m up, as the dead fall at the wall. Reported
// per count and arrangement: time per fixed step of the engine and of Box2D alone in the
// same run, their ratio, the seconds the dead spent awake (summed over ragdolls), and the
// pairs Box2D alone found and turned away per step: a step costs about the same per awake
// ragdoll, so the awake seconds say how much of the growth is the physics of the fall itself
// (a taller column falls from higher, for longer, and tumbles harder), and the refused pairs
// how much is the broad phase pairing the awake dead in one spot with each other. Last, the
// growth from 60 to 120 stacked and arriving: seven rounds each run both counts on both
// sides back to back, and the growth is the median of the rounds' ratios.
//
// Then living crowds: 10 to 400 living stickmen (kinematic parts posed by game code) at one
// spot or spread over the field, under a player's arrows, against Box2D alone on the same
// bodies: time per fixed step, the slowest step and the shots that met one of the living on
// each side, and the growth from 100 to 200 and against twenty times 10 as the median of
// rounds that run 10, 100 and 200 on both sides back to back. `--crowd=SIDE,COUNT,PLACE`
// runs one crowd run alone, for a profiler.

#include "engine/physics/physics.hpp"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene.hpp"

namespace {

namespace pl = engine::physics_layers;
using engine::vec2;

// Both scenes are built from these constants and from the same position functions and part table
// below, so a change here moves the engine and Box2D together and keeps their ratio comparable.
constexpr int battle_ragdolls = 60;
constexpr int bricks = 200;
constexpr int arrows = 100;
constexpr int steps = 500;
// Seconds per step: 500 steps of 0.02 s make the 10 s of game time in a run.
constexpr float dt = 0.02f;

// One body of a ragdoll. Positions and pivots are in metres from the ragdoll's root, and joint
// limits are in degrees. A round part takes its diameter from size.x alone, though its mass still
// comes from x times y.
struct part_spec {
    vec2 at, size;
    bool round;
    // Index in parts of the body this one hangs from, or -1 for the root body, which gets no
    // joint.
    int joined_to;
    vec2 pivot;
    float lower, upper;
};

// The order matters: joined_to is an index into this table, and both scenes keep their bodies in
// the same order. Both ends of a hinge are placed to meet at its pivot, so a part that is moved
// needs its pivot, and those of the parts hanging from it, moved too.
const part_spec parts[] = {
    {{0, 0}, {0.3f, 0.6f}, false, -1, {}, 0, 0},
    {{0, 0.48f}, {0.3f, 0.3f}, true, 0, {0, 0.32f}, -60, 60},
    {{0.22f, 0.1f}, {0.1f, 0.35f}, false, 0, {0.22f, 0.27f}, -120, 120},
    {{-0.22f, 0.1f}, {0.1f, 0.35f}, false, 0, {-0.22f, 0.27f}, -120, 120},
    {{0.22f, -0.26f}, {0.1f, 0.3f}, false, 2, {0.22f, -0.09f}, -90, 90},
    {{-0.22f, -0.26f}, {0.1f, 0.3f}, false, 3, {-0.22f, -0.09f}, -90, 90},
    {{0.08f, -0.52f}, {0.1f, 0.4f}, false, 0, {0.08f, -0.31f}, -90, 90},
    {{-0.08f, -0.52f}, {0.1f, 0.4f}, false, 0, {-0.08f, -0.31f}, -90, 90},
    {{0.08f, -0.95f}, {0.1f, 0.4f}, false, 6, {0.08f, -0.735f}, -90, 0},
    {{-0.08f, -0.95f}, {0.1f, 0.4f}, false, 7, {-0.08f, -0.735f}, -90, 0},
};

enum class arrangement { grid, stacked, spread, arriving };

// Which ragdolls a run has, where they start, and on which layer their parts are.
struct crowd {
    // The defaults describe the battle scene, which passes no crowd of its own.
    int count = battle_ragdolls;
    arrangement where = arrangement::grid;
    // Must be one of the layers listed in raw_filter; any other gets an empty mask there, and the
    // raw ragdolls would fall through the ground.
    int layer = pl::enemy;
};

vec2 ragdoll_at(const crowd& c, int i) {
    auto f = static_cast<float>(i);
    switch (c.where) {
        case arrangement::stacked:
            return {4.0f, 3.0f + f * 0.5f};
        case arrangement::spread:
            return {f * 0.8f, 3.0f};
        case arrangement::arriving:
            return {4.0f + static_cast<float>(i % 5) * 0.1f, 3.0f};
        default: {
            const int row = i / 20;  // twenty to a row
            return {static_cast<float>(i % 20) * 2.0f, 3.0f + static_cast<float>(row) * 3.0f};
        }
    }
}
// The step a ragdoll comes into the world: all at once, or one every other step (25 a
// second) for the arriving dead.
int ragdoll_step(const crowd& c, int i) { return c.where == arrangement::arriving ? 2 * i : 0; }

vec2 brick_at(int i) {
    const int row = i / 10;  // ten to a row
    return {-14.0f + static_cast<float>(i % 10) * 0.5f, 0.125f + static_cast<float>(row) * 0.25f};
}
vec2 arrow_start(int i) { return {-8.0f, 2.0f + static_cast<float>(i % 20) * 0.25f}; }
vec2 arrow_speed(int i) {
    return {24.0f + static_cast<float>(i % 7) * 2.0f, 4.0f + static_cast<float>(i % 5)};
}
// Each arrow is shot again every two seconds, the volleys spread over the steps.
bool relaunch(int step, int i) { return (step + 5 * i) % 100 == 0; }

// --- the engine --------------------------------------------------------------------------

struct hit_counter : engine::component, engine::contact_listener {
    // Points at the counter of the scene that owns the arrow, shared by all its arrows; it must be
    // set before the first step.
    int* hits = nullptr;
    void on_collision_enter(const engine::collision&) override { ++*hits; }
};

struct engine_scene {
    engine::scene s;
    engine::physics_world world{s};
    std::vector<engine::object*> arrow_objects;
    std::vector<engine::rigidbody*> ragdoll_bodies;
    int hits = 0;

    crowd who;

    engine_scene(bool hold_limits, const crowd& c) : who(c) {
        world.set_hold_limits(hold_limits);
        engine::object& ground = s.create("ground");
        ground.set_layer(pl::ground);
        ground.set_position(vec2{0, -0.5f});
        ground.add_component<engine::box_collider>().set_size({200, 1});

        engine::object& castle = s.create("castle");
        for (int i = 0; i < bricks; ++i) {
            engine::object& b = s.create("brick", &castle);
            b.set_layer(pl::player);
            b.set_local_position(brick_at(i));
            b.add_component<engine::box_collider>().set_size({0.5f, 0.25f});
        }

        for (int r = 0; r < c.count; ++r)
            if (ragdoll_step(c, r) == 0) add_ragdoll(r);
        for (int i = 0; i < arrows; ++i) {
            engine::object& a = s.create("arrow");
            a.set_layer(pl::player_projectile);
            a.set_position(arrow_start(i));
            auto& rb = a.add_component<engine::rigidbody>();
            rb.set_bullet(true);
            rb.set_mass(0.05f);
            rb.set_velocity(arrow_speed(i));
            a.add_component<engine::box_collider>().set_size({0.6f, 0.05f});
            a.add_component<hit_counter>().hits = &hits;
            arrow_objects.push_back(&a);
        }
    }

    void add_ragdoll(int r) {
        engine::object& root = s.create("ragdoll");
        root.set_position(ragdoll_at(who, r));
        std::vector<engine::rigidbody*> bodies;
        for (const part_spec& p : parts) {
            engine::object& o = s.create("part", &root);
            o.set_layer(who.layer);
            o.set_local_position(p.at);
            auto& rb = o.add_component<engine::rigidbody>();
            rb.set_mass(p.size.x * p.size.y);
            rb.set_parks_when_asleep(who.layer == pl::out2);
            ragdoll_bodies.push_back(&rb);
            if (p.round)
                o.add_component<engine::circle_collider>().set_radius(p.size.x * 0.5f);
            else
                o.add_component<engine::box_collider>().set_size(p.size);
            bodies.push_back(&rb);
        }
        for (std::size_t i = 0; i < std::size(parts); ++i) {
            const part_spec& p = parts[i];
            if (p.joined_to < 0) continue;
            auto& j = root.child(static_cast<int>(i))->add_component<engine::hinge_joint>();
            j.set_connected_body(bodies[static_cast<std::size_t>(p.joined_to)]);
            j.set_anchor(p.pivot - p.at);
            j.set_use_limits(true);
            j.set_limits(p.lower, p.upper);
        }
    }

    void step(int n) {
        for (int r = 0; r < who.count; ++r)
            if (n > 0 && ragdoll_step(who, r) == n) add_ragdoll(r);
        for (int i = 0; i < arrows; ++i)
            if (relaunch(n, i)) {
                engine::object& a = *arrow_objects[static_cast<std::size_t>(i)];
                a.set_position(arrow_start(i));
                a.set_rotation(0);
                auto& rb = *a.get_component<engine::rigidbody>();
                rb.set_velocity(arrow_speed(i));
                rb.set_angular_velocity(0);
            }
        s.step(dt);
    }
};

// --- Box2D alone -------------------------------------------------------------------------

// Counts what the engine's arrows hear: solid contacts that an arrow takes part in.
struct counting_listener final : b2ContactListener {
    // Counted per arrow, not per contact: when two arrows touch, both are counted, just as both
    // listeners would hear it in the engine.
    int hits = 0;
    void BeginContact(b2Contact* c) override {
        b2Fixture *a = c->GetFixtureA(), *b = c->GetFixtureB();
        if (a->IsSensor() || b->IsSensor()) return;
        // The bullet flag is what marks an arrow here, so no other body in the raw scene may be
        // made a bullet.
        if (a->GetBody()->IsBullet()) ++hits;
        if (b->GetBody()->IsBullet()) ++hits;
    }
};

// Box2D's own filter, counting the pairs it turns away: its broad phase pairs every two
// overlapping boxes first and asks the filter after, so shapes that can never collide still
// cost a pair each time one of them moves.
struct refusal_counter final : b2ContactFilter {
    long refused = 0;
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        bool ok = b2ContactFilter::ShouldCollide(a, b);
        refused += !ok;
        return ok;
    }
};

// The same layers as the engine, packed into Box2D's sixteen bits.
b2Filter raw_filter(int layer) {
    const int used[] = {pl::ground, pl::player, pl::player_projectile,
                        pl::enemy,  pl::out2,   pl::arrow_shaft};
    constexpr int count = static_cast<int>(std::size(used));
    b2Filter f;
    f.maskBits = 0;
    for (int i = 0; i < count; ++i) {
        if (used[i] == layer) f.categoryBits = static_cast<uint16>(1u << i);
        for (int k = 0; k < count; ++k)
            if (used[i] == layer && pl::collides(layer, used[k]))
                f.maskBits = static_cast<uint16>(f.maskBits | (1u << k));
    }
    return f;
}

void set_mass(b2Body* b, float mass) {
    b2MassData md;
    b->GetMassData(&md);
    float k = mass / md.mass;
    float about_center = md.I - md.mass * b2Dot(md.center, md.center);
    md.mass = mass;
    md.I = about_center * k + mass * b2Dot(md.center, md.center);
    b->SetMassData(&md);
}

struct raw_scene {
    b2World world{b2Vec2(0, -9.81f)};
    counting_listener listener;
    refusal_counter filter;
    std::vector<b2Body*> arrow_bodies;
    std::vector<b2Body*> ragdoll_bodies;

    b2Body* body(b2BodyType type, vec2 at) {
        b2BodyDef d;
        d.type = type;
        d.position.Set(at.x, at.y);
        d.angularDamping = 0.05f;
        return world.CreateBody(&d);
    }
    void box(b2Body* b, vec2 size, int layer) {
        b2PolygonShape s;
        // SetAsBox takes half the width and height, while sizes in this file are full ones.
        s.SetAsBox(size.x * 0.5f, size.y * 0.5f);
        b2FixtureDef f;
        f.shape = &s;
        f.density = 1;
        f.friction = 0.4f;
        f.filter = raw_filter(layer);
        // Box2D copies the shape into the fixture, so the local shape and definition may go out of
        // scope here.
        b->CreateFixture(&f);
    }

    crowd who;

    raw_scene(bool, const crowd& c) : who(c) {
        world.SetContactListener(&listener);
        world.SetContactFilter(&filter);
        box(body(b2_staticBody, {0, -0.5f}), {200, 1}, pl::ground);
        for (int i = 0; i < bricks; ++i)
            box(body(b2_staticBody, brick_at(i)), {0.5f, 0.25f}, pl::player);
        for (int r = 0; r < who.count; ++r)
            if (ragdoll_step(who, r) == 0) add_ragdoll(r);
        for (int i = 0; i < arrows; ++i) {
            b2Body* a = body(b2_dynamicBody, arrow_start(i));
            a->SetBullet(true);
            box(a, {0.6f, 0.05f}, pl::player_projectile);
            set_mass(a, 0.05f);
            vec2 v = arrow_speed(i);
            a->SetLinearVelocity({v.x, v.y});
            arrow_bodies.push_back(a);
        }
    }

    void add_ragdoll(int r) {
        vec2 at = ragdoll_at(who, r);
        std::vector<b2Body*> bodies;
        for (const part_spec& p : parts) {
            b2Body* b = body(b2_dynamicBody, at + p.at);
            if (p.round) {
                b2CircleShape c;
                c.m_radius = p.size.x * 0.5f;
                b2FixtureDef f;
                f.shape = &c;
                f.density = 1;
                f.friction = 0.4f;
                f.filter = raw_filter(who.layer);
                b->CreateFixture(&f);
            } else {
                box(b, p.size, who.layer);
            }
            set_mass(b, p.size.x * p.size.y);
            bodies.push_back(b);
            ragdoll_bodies.push_back(b);
        }
        for (std::size_t i = 0; i < std::size(parts); ++i) {
            const part_spec& p = parts[i];
            if (p.joined_to < 0) continue;
            b2RevoluteJointDef j;
            vec2 pivot = at + p.pivot;
            j.Initialize(bodies[static_cast<std::size_t>(p.joined_to)], bodies[i],
                         {pivot.x, pivot.y});
            j.enableLimit = true;
            j.lowerAngle = p.lower * b2_pi / 180;
            j.upperAngle = p.upper * b2_pi / 180;
            world.CreateJoint(&j);
        }
    }

    void step(int n) {
        for (int r = 0; r < who.count; ++r)
            if (n > 0 && ragdoll_step(who, r) == n) add_ragdoll(r);
        for (int i = 0; i < arrows; ++i)
            if (relaunch(n, i)) {
                b2Body* a = arrow_bodies[static_cast<std::size_t>(i)];
                vec2 p = arrow_start(i), v = arrow_speed(i);
                a->SetTransform({p.x, p.y}, 0);
                a->SetLinearVelocity({v.x, v.y});
                a->SetAngularVelocity(0);
                a->SetAwake(true);
            }
        world.Step(dt, 8, 3);
    }
};

// --- runs ----------------------------------------------------------------------------------

int awake_bodies(const engine_scene& sc) {
    int n = 0;
    for (auto* rb : sc.s.find_all<engine::rigidbody>()) n += rb->in_world() && rb->awake();
    return n;
}
int awake_bodies(const raw_scene& sc) {
    int n = 0;
    for (const b2Body* b = sc.world.GetBodyList(); b; b = b->GetNext())
        n += b->GetType() == b2_dynamicBody && b->IsEnabled() && b->IsAwake();
    return n;
}
int awake_ragdoll_bodies(const engine_scene& sc) {
    int n = 0;
    for (const auto* rb : sc.ragdoll_bodies) n += rb->awake();
    return n;
}
int awake_ragdoll_bodies(const raw_scene& sc) {
    int n = 0;
    for (const b2Body* b : sc.ragdoll_bodies) n += b->IsAwake();
    return n;
}

// What a run measured besides its time.
struct run_counts {
    int awake_at_end = 0;
    double awake_ragdoll_seconds = 0;
    double refused_pairs_per_step = 0;  // Box2D alone only
};

// Only the steps are timed; counting the awake between them is not.
template <class Scene>
double timed_run(bool hold_limits, int& hits, const crowd& c = {}, run_counts* counts = nullptr) {
    auto scenario = std::make_unique<Scene>(hold_limits, c);
    std::chrono::steady_clock::duration spent{};
    long awake_body_steps = 0;
    for (int n = 0; n < steps; ++n) {
        auto start = std::chrono::steady_clock::now();
        scenario->step(n);
        spent += std::chrono::steady_clock::now() - start;
        if (counts) awake_body_steps += awake_ragdoll_bodies(*scenario);
    }
    if (counts) {
        counts->awake_at_end = awake_bodies(*scenario);
        counts->awake_ragdoll_seconds =
            static_cast<double>(awake_body_steps) * dt / static_cast<double>(std::size(parts));
        if constexpr (std::is_same_v<Scene, raw_scene>)
            counts->refused_pairs_per_step = static_cast<double>(scenario->filter.refused) / steps;
    }
    if constexpr (std::is_same_v<Scene, engine_scene>)
        hits = scenario->hits;
    else
        hits = scenario->listener.hits;
    return std::chrono::duration<double>(spent).count();
}

// Seconds spent by each side over all runs.
struct totals {
    double engine = 0, loose = 0, raw = 0;
    double runs = 0;
};
// Filled by battle_scene and read by main for the summary after all benchmarks are done; it stays
// zero if the battle did not run.
totals last_totals;

// Each iteration runs the scene once on each side, in turns, so that whatever else the
// machine is doing weighs on all alike: the engine as the game uses it, the engine with its
// limit holding off (the bridge's own cost alone), and Box2D by itself. The benchmark's own
// time is the engine's.
void battle_scene(benchmark::State& state) {
    engine::register_physics_components();
    totals t;
    int engine_hits = 0, raw_hits = 0, loose_hits = 0;
    int turn = 0;
    for ([[maybe_unused]] auto _ : state) {
        double e = 0, l = 0, r = 0;
        for (int k = 0; k < 3; ++k) switch ((turn + k) % 3) {
                case 0:
                    e = timed_run<engine_scene>(true, engine_hits);
                    break;
                case 1:
                    l = timed_run<engine_scene>(false, loose_hits);
                    break;
                default:
                    r = timed_run<raw_scene>(false, raw_hits);
                    break;
            }
        ++turn;
        t.engine += e;
        t.loose += l;
        t.raw += r;
        state.SetIterationTime(e);
    }
    double n = static_cast<double>(state.iterations()) * steps;
    state.counters["engine_ms_per_step"] = t.engine / n * 1000;
    state.counters["unheld_ms_per_step"] = t.loose / n * 1000;
    state.counters["box2d_ms_per_step"] = t.raw / n * 1000;
    state.counters["ratio"] = t.engine / t.raw;
    state.counters["engine_arrow_hits"] = engine_hits;
    state.counters["box2d_arrow_hits"] = raw_hits;
    t.runs = static_cast<double>(state.iterations());
    last_totals = t;
}

BENCHMARK(battle_scene)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

// The dead as the game leaves them, 10 to 120, stacked, spread or arriving; the engine and
// Box2D alone take turns, as above.
struct pile_result {
    int count = 0;
    arrangement where = arrangement::stacked;
    double engine_ms = 0, raw_ms = 0;
    double engine_awake_s = 0, raw_awake_s = 0;  // ragdoll-seconds awake, per run
    double raw_refused = 0;                      // pairs Box2D alone turned away per step
};
// One entry for each finished count and arrangement, in the order they ran; main prints the table
// from it.
std::vector<pile_result> pile_results;

const char* name_of(arrangement a) {
    switch (a) {
        case arrangement::stacked:
            return "stacked";
        case arrangement::spread:
            return "spread";
        case arrangement::arriving:
            return "arriving";
        default:
            return "grid";
    }
}

void corpse_pile(benchmark::State& state) {
    engine::register_physics_components();
    crowd c;
    c.count = static_cast<int>(state.range(0));
    const arrangement by_arg[] = {arrangement::spread, arrangement::stacked, arrangement::arriving};
    c.where = by_arg[state.range(1)];
    c.layer = pl::out2;
    double e_total = 0, r_total = 0;
    int hits = 0, turn = 0;
    run_counts engine_counts, raw_counts;
    for ([[maybe_unused]] auto _ : state) {
        double e = 0, r = 0;
        for (int k = 0; k < 2; ++k) {
            if ((turn + k) % 2 == 0)
                e = timed_run<engine_scene>(true, hits, c, &engine_counts);
            else
                r = timed_run<raw_scene>(false, hits, c, &raw_counts);
        }
        ++turn;
        e_total += e;
        r_total += r;
        state.SetIterationTime(e);
    }
    double n = static_cast<double>(state.iterations()) * steps;
    state.counters["engine_ms_per_step"] = e_total / n * 1000;
    state.counters["box2d_ms_per_step"] = r_total / n * 1000;
    state.counters["ratio"] = e_total / r_total;
    // Arrows are always awake; the rest are the dead that never settled.
    state.counters["engine_awake_at_end"] = engine_counts.awake_at_end;
    state.counters["box2d_awake_at_end"] = raw_counts.awake_at_end;
    state.counters["engine_awake_ragdoll_s"] = engine_counts.awake_ragdoll_seconds;
    state.counters["box2d_awake_ragdoll_s"] = raw_counts.awake_ragdoll_seconds;
    state.counters["box2d_refused_pairs_per_step"] = raw_counts.refused_pairs_per_step;
    pile_results.push_back({c.count, c.where, e_total / n * 1000, r_total / n * 1000,
                            engine_counts.awake_ragdoll_seconds, raw_counts.awake_ragdoll_seconds,
                            raw_counts.refused_pairs_per_step});
}

BENCHMARK(corpse_pile)
    ->ArgsProduct({{10, 30, 60, 120}, {1, 0, 2}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The growth from 60 to 120 dead in one benchmark: each round runs both counts on both
// sides back to back, in turns, and the growth is the median of the rounds' own ratios, so
// that a slow patch of the machine weighs on both counts of a round alike.
struct growth_result {
    arrangement where = arrangement::stacked;
    double engine = 0, raw = 0;  // 120 / 60
};
std::vector<growth_result> growth_results;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void pile_growth(benchmark::State& state) {
    engine::register_physics_components();
    const arrangement by_arg[] = {arrangement::spread, arrangement::stacked, arrangement::arriving};
    crowd half, full;
    half.where = full.where = by_arg[state.range(0)];
    half.layer = full.layer = pl::out2;
    half.count = 60;
    full.count = 120;
    std::vector<double> engine_growth, raw_growth;
    int hits = 0, turn = 0;
    for ([[maybe_unused]] auto _ : state) {
        double t[4] = {};
        for (int k = 0; k < 4; ++k) switch ((turn + k) % 4) {
                case 0:
                    t[0] = timed_run<engine_scene>(true, hits, half);
                    break;
                case 1:
                    t[1] = timed_run<engine_scene>(true, hits, full);
                    break;
                case 2:
                    t[2] = timed_run<raw_scene>(false, hits, half);
                    break;
                default:
                    t[3] = timed_run<raw_scene>(false, hits, full);
                    break;
            }
        ++turn;
        engine_growth.push_back(t[1] / t[0]);
        raw_growth.push_back(t[3] / t[2]);
        state.SetIterationTime(t[1]);
    }
    growth_result r{half.where, median(engine_growth), median(raw_growth)};
    state.counters["engine_growth"] = r.engine;
    state.counters["box2d_growth"] = r.raw;
    growth_results.push_back(r);
}

BENCHMARK(pile_growth)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);

// --- living crowds --------------------------------------------------------------------------

// Living stickmen as the game builds them: six kinematic limbs_of (head, body, two legs of two
// limbs_of; the arms catch nothing while alive), the head a circle and the rest capsules,
// joined by hinges, every part on "ENEMY". Game code poses them every step (a walk or an
// attack in place), and the world gives each part the velocity that reaches its pose. A
// player's arrows (a sensor head on "PLAYER2" and a shaft on "arrow", as the game's) fly
// into them, one every five steps, and stop at the first thing they touch; each is shot
// again two seconds after its last shot. The crowd stands at one spot (all within 0.35 m,
// fighting in place) or is spread over 40 m of the field, walking at 1 m/s.
enum class crowd_place { one_spot, spread };

struct limb_spec {
    vec2 at;             // in its parent part's frame (the man's root for the top ones)
    float turn;          // degrees, at rest
    int parent;          // -1: the root
    bool round;          // a circle, else a vertical capsule
    vec2 size;           // radius in x for the circle; the capsule's width and length
    vec2 offset;         // of the shape, in the part's frame
    float lower, upper;  // hinge limits, degrees (0, 0: free)
};

const limb_spec limbs[] = {
    {{0, 1.45f}, 0, -1, false, {0.3f, 1.12f}, {0, 0.5f}, 0, 0},           // body
    {{0, 2.42f}, 0, -1, true, {0.43f, 0}, {0, 0.4f}, -60, 60},            // head
    {{0, 1.45f}, -10, -1, false, {0.23f, 0.78f}, {0, -0.275f}, -90, 90},  // leg 1
    {{0, 1.45f}, 10, -1, false, {0.23f, 0.78f}, {0, -0.275f}, -90, 90},   // leg 2
    {{0, -0.55f}, 0, 2, false, {0.22f, 0.78f}, {0, -0.28f}, -90, 90},     // lower leg 1
    {{0, -0.55f}, 0, 3, false, {0.22f, 0.78f}, {0, -0.28f}, -90, 90},     // lower leg 2
};
constexpr int limb_count = static_cast<int>(std::size(limbs));
constexpr int crowd_arrows = 20;

vec2 man_start(crowd_place where, int i, int count) {
    if (where == crowd_place::one_spot) return {2.0f + static_cast<float>(i % 8) * 0.05f, -0.2f};
    return {static_cast<float>(i) * 40.0f / static_cast<float>(count), -0.2f};
}

// The root's place and every part's angle relative to its parent at step n.
struct man_pose {
    vec2 root;
    float turn[limb_count];
};

man_pose pose_at(crowd_place where, int i, int count, int n) {
    const float t = static_cast<float>(n) * dt;
    const float phase = static_cast<float>(i) * 0.7f;
    const bool walking = where == crowd_place::spread;
    const float w = walking ? 2 * b2_pi * 1.2f : 2 * b2_pi * 0.7f;
    const float swing = walking ? 25.0f : 8.0f;
    const float s = std::sin(w * t + phase);
    man_pose p;
    p.root = man_start(where, i, count);
    if (walking) p.root.x -= t;
    p.turn[0] = 3 * std::sin(2 * w * t + phase);
    p.turn[1] = 5 * s;
    p.turn[2] = limbs[2].turn + swing * s;
    p.turn[3] = limbs[3].turn - swing * s;
    p.turn[4] = -swing * 0.8f * (1 + s);
    p.turn[5] = -swing * 0.8f * (1 - s);
    return p;
}

vec2 crowd_arrow_start(int i) { return {-8.0f, 1.0f + static_cast<float>(i % 8) * 0.25f}; }
vec2 crowd_arrow_speed(int i) {
    return {24.0f + static_cast<float>(i % 7) * 2.0f, 1.0f + static_cast<float>(i % 5) * 0.5f};
}
bool crowd_shot(int step, int i) { return (step + 5 * i) % 100 == 0; }
const vec2 arrow_head[] = {
    {0.3f, 0}, {-0.06f, 0.14f}, {-0.42f, 0.07f}, {-0.42f, -0.07f}, {-0.06f, -0.14f}};

// Arrows stop at what they touch; the shots whose head met one of the living are counted.
struct arrow_stop : engine::component, engine::contact_listener {
    int* hits = nullptr;
    bool stop = false, met = false;
    void on_trigger_enter(engine::collider& other) override {
        if (other.layer() == pl::enemy && !met) ++*hits;
        met = met || other.layer() == pl::enemy;
        stop = true;
    }
    void on_collision_enter(const engine::collision&) override { stop = true; }
};

struct engine_crowd {
    engine::scene s;
    engine::physics_world world{s};
    crowd_place where;
    int count;
    std::vector<std::array<engine::object*, limb_count>> men;
    std::vector<engine::object*> arrow_objects;
    std::vector<arrow_stop*> stops;
    int hits = 0;

    engine_crowd(crowd_place w, int n) : where(w), count(n) {
        engine::object& ground = s.create("ground");
        ground.set_layer(pl::ground);
        ground.set_position(vec2{0, -0.5f});
        ground.add_component<engine::box_collider>().set_size({200, 1});
        for (int i = 0; i < count; ++i) add_man(i);
        for (int i = 0; i < crowd_arrows; ++i) {
            engine::object& a = s.create("arrow");
            a.set_layer(pl::player_projectile);
            auto& rb = a.add_component<engine::rigidbody>();
            rb.set_bullet(true);
            rb.set_mass(0.3f);
            rb.set_simulated(false);
            engine::object& head = s.create("head", &a);
            head.set_layer(pl::player_projectile);
            auto& tip = head.add_component<engine::polygon_collider>();
            tip.set_points({std::begin(arrow_head), std::end(arrow_head)});
            tip.set_trigger(true);
            engine::object& shaft = s.create("shaft", &a);
            shaft.set_layer(pl::arrow_shaft);
            shaft.set_local_position(vec2{-0.8f, 0});
            shaft.add_component<engine::box_collider>().set_size({0.9f, 0.1f});
            auto& stop = a.add_component<arrow_stop>();
            stop.hits = &hits;
            arrow_objects.push_back(&a);
            stops.push_back(&stop);
        }
    }

    void add_man(int i) {
        engine::object& root = s.create("man");
        root.set_position(man_start(where, i, count));
        std::array<engine::object*, limb_count> limbs_of{};
        for (int k = 0; k < limb_count; ++k) {
            const limb_spec& l = limbs[k];
            engine::object& o = s.create("part", l.parent < 0 ? &root : limbs_of[l.parent]);
            o.set_layer(pl::enemy);
            o.set_local_position(l.at);
            o.set_local_rotation(l.turn);
            auto& rb = o.add_component<engine::rigidbody>();
            rb.set_kind(engine::body_type::kinematic);
            if (l.round) {
                auto& c = o.add_component<engine::circle_collider>();
                c.set_radius(l.size.x);
                c.set_offset(l.offset);
            } else {
                auto& c = o.add_component<engine::capsule_collider>();
                c.set_size(l.size);
                c.set_offset(l.offset);
            }
            limbs_of[k] = &o;
        }
        for (int k = 1; k < limb_count; ++k) {
            const limb_spec& l = limbs[k];
            auto& j = limbs_of[k]->add_component<engine::hinge_joint>();
            j.set_connected_body(
                limbs_of[l.parent < 0 ? 0 : l.parent]->get_component<engine::rigidbody>());
            j.set_use_limits(true);
            j.set_limits(l.lower, l.upper);
        }
        men.push_back(limbs_of);
    }

    void step(int n) {
        for (int i = 0; i < count; ++i) {
            man_pose p = pose_at(where, i, count, n);
            auto& limbs_of = men[static_cast<std::size_t>(i)];
            limbs_of[0]->parent()->set_position(p.root);
            for (int k = 0; k < limb_count; ++k) limbs_of[k]->set_local_rotation(p.turn[k]);
        }
        for (int i = 0; i < crowd_arrows; ++i) {
            auto& a = *arrow_objects[static_cast<std::size_t>(i)];
            auto& rb = *a.get_component<engine::rigidbody>();
            if (crowd_shot(n, i)) {
                vec2 v = crowd_arrow_speed(i);
                a.set_position(crowd_arrow_start(i));
                a.set_rotation(std::atan2(v.y, v.x) * engine::rad_to_deg);
                rb.set_simulated(true);
                rb.set_velocity(v);
                rb.set_angular_velocity(0);
                stops[static_cast<std::size_t>(i)]->stop = false;
                stops[static_cast<std::size_t>(i)]->met = false;
            } else if (stops[static_cast<std::size_t>(i)]->stop && rb.simulated()) {
                rb.set_simulated(false);
            }
        }
        s.step(dt);
    }
};

// Box2D alone: the same limbs_of, shapes (a capsule is two circles and a box, as the engine
// builds it), hinges, arrows and filters; each part is given the velocity that reaches its
// pose, as the engine does.
struct raw_crowd_listener final : b2ContactListener {
    int hits = 0;
    std::vector<b2Body*> stopped;
    std::vector<bool> met;  // by arrow
    void BeginContact(b2Contact* c) override {
        b2Fixture *a = c->GetFixtureA(), *b = c->GetFixtureB();
        for (int side = 0; side < 2; ++side) {
            b2Fixture* mine = side ? b : a;
            b2Fixture* other = side ? a : b;
            if (!mine->GetBody()->IsBullet()) continue;
            auto arrow = static_cast<std::size_t>(mine->GetBody()->GetUserData().pointer - 1);
            if (mine->IsSensor() && (other->GetFilterData().categoryBits & (1u << 3))) {
                if (!met[arrow]) ++hits;
                met[arrow] = true;
            }
            stopped.push_back(mine->GetBody());
        }
    }
};

struct raw_crowd {
    b2World world{b2Vec2(0, -9.81f)};
    raw_crowd_listener listener;
    crowd_place where;
    int count;
    std::vector<std::array<b2Body*, limb_count>> men;
    std::vector<b2Body*> arrow_bodies;
    int hits = 0;

    static void add(b2Body* b, const b2Shape& s, int layer, bool sensor = false) {
        b2FixtureDef f;
        f.shape = &s;
        f.friction = 0.4f;
        f.isSensor = sensor;
        f.filter = raw_filter(layer);
        b->CreateFixture(&f);
    }

    raw_crowd(crowd_place w, int n) : where(w), count(n) {
        world.SetContactListener(&listener);
        b2BodyDef gd;
        gd.position.Set(0, -0.5f);
        b2PolygonShape ground;
        ground.SetAsBox(100, 0.5f);
        add(world.CreateBody(&gd), ground, pl::ground);
        for (int i = 0; i < count; ++i) add_man(i);
        for (int i = 0; i < crowd_arrows; ++i) {
            b2BodyDef d;
            d.type = b2_dynamicBody;
            d.bullet = true;
            d.enabled = false;
            d.angularDamping = 0.05f;
            d.userData.pointer = static_cast<std::uintptr_t>(i) + 1;
            b2Body* a = world.CreateBody(&d);
            listener.met.push_back(false);
            b2PolygonShape head;
            b2Vec2 points[std::size(arrow_head)];
            for (std::size_t k = 0; k < std::size(arrow_head); ++k)
                points[k].Set(arrow_head[k].x, arrow_head[k].y);
            head.Set(points, static_cast<int32>(std::size(arrow_head)));
            add(a, head, pl::player_projectile, true);
            b2PolygonShape shaft;
            shaft.SetAsBox(0.45f, 0.05f, {-0.8f, 0}, 0);
            add(a, shaft, pl::arrow_shaft);
            b2MassData md{0.3f, {0, 0}, 0.3f / 6};
            a->SetMassData(&md);
            arrow_bodies.push_back(a);
        }
    }

    // A part's pose in the world, from the man's root and the angles of its chain.
    static b2Transform part_pose(const man_pose& p, int k) {
        b2Transform parent(b2Vec2(p.root.x, p.root.y), b2Rot(0));
        if (limbs[k].parent >= 0) parent = part_pose(p, limbs[k].parent);
        b2Transform local(b2Vec2(limbs[k].at.x, limbs[k].at.y), b2Rot(p.turn[k] * b2_pi / 180));
        return b2Mul(parent, local);
    }

    void add_man(int i) {
        man_pose p = pose_at(where, i, count, 0);
        std::array<b2Body*, limb_count> limbs_of{};
        for (int k = 0; k < limb_count; ++k) {
            const limb_spec& l = limbs[k];
            b2Transform xf = part_pose(p, k);
            b2BodyDef d;
            d.type = b2_kinematicBody;
            d.position = xf.p;
            d.angle = xf.q.GetAngle();
            b2Body* b = world.CreateBody(&d);
            if (l.round) {
                b2CircleShape c;
                c.m_radius = l.size.x;
                c.m_p.Set(l.offset.x, l.offset.y);
                add(b, c, pl::enemy);
            } else {
                float r = l.size.x * 0.5f, half = l.size.y * 0.5f - r;
                b2CircleShape end;
                end.m_radius = r;
                end.m_p.Set(l.offset.x, l.offset.y - half);
                add(b, end, pl::enemy);
                end.m_p.Set(l.offset.x, l.offset.y + half);
                add(b, end, pl::enemy);
                b2PolygonShape box;
                box.SetAsBox(r, half, {l.offset.x, l.offset.y}, 0);
                add(b, box, pl::enemy);
            }
            limbs_of[k] = b;
        }
        for (int k = 1; k < limb_count; ++k) {
            const limb_spec& l = limbs[k];
            b2RevoluteJointDef j;
            j.Initialize(limbs_of[l.parent < 0 ? 0 : l.parent], limbs_of[k],
                         limbs_of[k]->GetPosition());
            j.enableLimit = true;
            j.lowerAngle = l.lower * b2_pi / 180;
            j.upperAngle = l.upper * b2_pi / 180;
            world.CreateJoint(&j);
        }
        men.push_back(limbs_of);
    }

    void step(int n) {
        for (int i = 0; i < count; ++i) {
            man_pose p = pose_at(where, i, count, n);
            auto& limbs_of = men[static_cast<std::size_t>(i)];
            for (int k = 0; k < limb_count; ++k) {
                b2Transform xf = part_pose(p, k);
                b2Body* b = limbs_of[k];
                float turn = xf.q.GetAngle() - b->GetAngle();
                turn = std::remainder(turn, 2 * b2_pi);
                b->SetLinearVelocity((1 / dt) * (xf.p - b->GetPosition()));
                b->SetAngularVelocity(turn / dt);
            }
        }
        for (b2Body* b : listener.stopped) b->SetEnabled(false);
        listener.stopped.clear();
        for (int i = 0; i < crowd_arrows; ++i)
            if (crowd_shot(n, i)) {
                b2Body* a = arrow_bodies[static_cast<std::size_t>(i)];
                vec2 p = crowd_arrow_start(i), v = crowd_arrow_speed(i);
                listener.met[static_cast<std::size_t>(i)] = false;
                a->SetEnabled(true);
                a->SetTransform({p.x, p.y}, std::atan2(v.y, v.x));
                a->SetLinearVelocity({v.x, v.y});
                a->SetAngularVelocity(0);
                a->SetAwake(true);
            }
        world.Step(dt, 8, 3);
        hits = listener.hits;
    }
};

// What a crowd run measured.
struct crowd_run {
    double seconds = 0;   // the steps only
    double worst_ms = 0;  // the slowest step
    int hits = 0;         // shots that met one of the living
};

// The steps of a run, apart so that a profiler can count them alone (callgrind's
// --toggle-collect='*crowd_steps*').
template <class Scene>
[[gnu::noinline]] crowd_run crowd_steps(Scene& scene) {
    crowd_run r;
    for (int n = 1; n <= steps; ++n) {
        auto start = std::chrono::steady_clock::now();
        scene.step(n);
        double spent =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        r.seconds += spent;
        r.worst_ms = std::max(r.worst_ms, spent * 1000);
    }
    r.hits = scene.hits;
    return r;
}

// The first step, in which every shape of the crowd appears at once (in a level the living
// come a few at a time), is left out.
template <class Scene>
crowd_run crowd_timed(crowd_place where, int count) {
    auto scene = std::make_unique<Scene>(where, count);
    scene->step(0);
    return crowd_steps(*scene);
}

struct crowd_result {
    int count = 0;
    crowd_place where = crowd_place::one_spot;
    double engine_ms = 0, raw_ms = 0;        // per step, mean over the runs
    double engine_worst = 0, raw_worst = 0;  // the slowest step of any run
    int engine_hits = 0, raw_hits = 0;       // per run
};
std::vector<crowd_result> crowd_results;

const char* name_of(crowd_place w) { return w == crowd_place::one_spot ? "one spot" : "spread"; }

void living_crowd(benchmark::State& state) {
    engine::register_physics_components();
    crowd_result r;
    r.count = static_cast<int>(state.range(0));
    r.where = state.range(1) == 0 ? crowd_place::one_spot : crowd_place::spread;
    double e_total = 0, r_total = 0;
    int turn = 0;
    for ([[maybe_unused]] auto _ : state) {
        crowd_run e, x;
        for (int k = 0; k < 2; ++k) {
            if ((turn + k) % 2 == 0)
                e = crowd_timed<engine_crowd>(r.where, r.count);
            else
                x = crowd_timed<raw_crowd>(r.where, r.count);
        }
        ++turn;
        e_total += e.seconds;
        r_total += x.seconds;
        r.engine_worst = std::max(r.engine_worst, e.worst_ms);
        r.raw_worst = std::max(r.raw_worst, x.worst_ms);
        r.engine_hits = e.hits;
        r.raw_hits = x.hits;
        state.SetIterationTime(e.seconds);
    }
    double n = static_cast<double>(state.iterations()) * steps;
    r.engine_ms = e_total / n * 1000;
    r.raw_ms = r_total / n * 1000;
    state.counters["engine_ms_per_step"] = r.engine_ms;
    state.counters["box2d_ms_per_step"] = r.raw_ms;
    state.counters["ratio"] = r.engine_ms / r.raw_ms;
    state.counters["engine_worst_ms"] = r.engine_worst;
    state.counters["box2d_worst_ms"] = r.raw_worst;
    state.counters["engine_hits"] = r.engine_hits;
    state.counters["box2d_hits"] = r.raw_hits;
    crowd_results.push_back(r);
}

BENCHMARK(living_crowd)
    ->ArgsProduct({{10, 50, 100, 200, 400}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The growth of a crowd at one spot in one benchmark: each round runs 10, 100 and 200 on
// both sides, in turns, and each figure is the median of the rounds' own ratios: 200 / 100,
// and 200 against twenty times 10 (the linear extrapolation).
struct crowd_growth_result {
    crowd_place where = crowd_place::one_spot;
    double engine_100_200 = 0, raw_100_200 = 0;
    double engine_linear = 0, raw_linear = 0;
};
std::vector<crowd_growth_result> crowd_growths;

void crowd_growth(benchmark::State& state) {
    engine::register_physics_components();
    const auto where = state.range(0) == 0 ? crowd_place::one_spot : crowd_place::spread;
    const int counts[] = {10, 100, 200};
    std::vector<double> e_double, r_double, e_linear, r_linear;
    int turn = 0;
    for ([[maybe_unused]] auto _ : state) {
        double t[2][3] = {};
        for (int k = 0; k < 6; ++k) {
            int job = (turn + k) % 6, side = job / 3, c = job % 3;
            t[side][c] = side == 0 ? crowd_timed<engine_crowd>(where, counts[c]).seconds
                                   : crowd_timed<raw_crowd>(where, counts[c]).seconds;
        }
        ++turn;
        e_double.push_back(t[0][2] / t[0][1]);
        r_double.push_back(t[1][2] / t[1][1]);
        e_linear.push_back(t[0][2] / (20 * t[0][0]));
        r_linear.push_back(t[1][2] / (20 * t[1][0]));
        state.SetIterationTime(t[0][2]);
    }
    crowd_growth_result g{where, median(e_double), median(r_double), median(e_linear),
                          median(r_linear)};
    state.counters["engine_200_over_100"] = g.engine_100_200;
    state.counters["box2d_200_over_100"] = g.raw_100_200;
    state.counters["engine_200_over_linear"] = g.engine_linear;
    state.counters["box2d_200_over_linear"] = g.raw_linear;
    crowd_growths.push_back(g);
}

BENCHMARK(crowd_growth)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);

// `--crowd=SIDE,COUNT,PLACE` (SIDE engine or box2d, PLACE spot or spread) runs one crowd run
// of one side and nothing else, for a profiler: under callgrind, with
// --toggle-collect='*crowd_steps*', the instructions counted are those of its 500 steps.
int one_crowd_run(const std::string& how) {
    char side[16] = {}, place[16] = {};
    int count = 0;
    if (std::sscanf(how.c_str(), "%15[^,],%d,%15s", side, &count, place) != 3 || count < 0 ||
        (std::string(side) != "engine" && std::string(side) != "box2d") ||
        (std::string(place) != "spot" && std::string(place) != "spread")) {
        std::fprintf(stderr, "bench_physics: --crowd=engine|box2d,COUNT,spot|spread, not %s\n",
                     how.c_str());
        return 2;
    }
    engine::register_physics_components();
    const auto where = std::string(place) == "spot" ? crowd_place::one_spot : crowd_place::spread;
    crowd_run r = std::string(side) == "engine" ? crowd_timed<engine_crowd>(where, count)
                                                : crowd_timed<raw_crowd>(where, count);
    std::printf("%s, %d living at %s: %.3f ms per step, worst %.2f ms, %d hits\n", side, count,
                name_of(where), r.seconds / steps * 1000, r.worst_ms, r.hits);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind("--crowd=", 0) == 0)
            return one_crowd_run(std::string(argv[i]).substr(8));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (last_totals.raw > 0) {
        double per_step = 1000 / (last_totals.runs * steps);
        std::printf(
            "\nper fixed step: engine %.3f ms, Box2D alone %.3f ms, ratio %.3f"
            "\n(engine without holding joint limits %.3f ms, ratio %.3f)\n",
            last_totals.engine * per_step, last_totals.raw * per_step,
            last_totals.engine / last_totals.raw, last_totals.loose * per_step,
            last_totals.loose / last_totals.raw);
    }
    if (!pile_results.empty()) {
        std::printf(
            "\nthe dead, per fixed step (engine / Box2D alone / ratio), ragdoll-seconds spent"
            "\nawake in the run (engine / Box2D alone), and pairs Box2D alone found and turned"
            "\naway per step:\n");
        for (const pile_result& r : pile_results)
            std::printf(
                "  %3d %-8s %.3f ms / %.3f ms / %.2f   awake %.0f s / %.0f s   refused %.0f\n",
                r.count, name_of(r.where), r.engine_ms, r.raw_ms, r.engine_ms / r.raw_ms,
                r.engine_awake_s, r.raw_awake_s, r.raw_refused);
        auto find = [](int count, arrangement where) -> const pile_result* {
            for (const pile_result& r : pile_results)
                if (r.count == count && r.where == where) return &r;
            return nullptr;
        };
        for (arrangement where : {arrangement::stacked, arrangement::arriving}) {
            const pile_result *half = find(60, where), *full = find(120, where);
            if (half && full)
                std::printf("  %s 120 / 60: awake ragdoll-seconds %.2fx / %.2fx\n", name_of(where),
                            full->engine_awake_s / half->engine_awake_s,
                            full->raw_awake_s / half->raw_awake_s);
        }
    }
    if (!growth_results.empty()) {
        std::printf(
            "\ncost per step from 60 to 120 dead, median of the rounds' ratios (engine / Box2D "
            "alone):\n");
        for (const growth_result& g : growth_results)
            std::printf("  %-8s %.2fx / %.2fx\n", name_of(g.where), g.engine, g.raw);
    }
    if (!crowd_results.empty()) {
        std::printf(
            "\nliving crowds, per fixed step (engine / Box2D alone / ratio), the slowest step"
            "\n(engine / Box2D alone) and the shots that met one of the living per run:\n");
        for (const crowd_result& r : crowd_results)
            std::printf(
                "  %3d %-8s %.3f ms / %.3f ms / %.2f   worst %.2f ms / %.2f ms   hits %d / %d\n",
                r.count, name_of(r.where), r.engine_ms, r.raw_ms, r.engine_ms / r.raw_ms,
                r.engine_worst, r.raw_worst, r.engine_hits, r.raw_hits);
    }
    for (std::size_t i = 0; i < crowd_growths.size(); ++i) {
        const crowd_growth_result& g = crowd_growths[i];
        std::printf(
            "%scrowd %s, median of the rounds' ratios (engine / Box2D alone): 200 / 100 "
            "%.2fx / %.2fx, 200 / (20 x 10) %.2fx / %.2fx\n",
            i == 0 ? "\n" : "", name_of(g.where), g.engine_100_200, g.raw_100_200, g.engine_linear,
            g.raw_linear);
    }
    benchmark::Shutdown();
    return 0;
}
