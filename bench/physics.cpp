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

#include "engine/physics/physics.hpp"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene.hpp"

namespace {

namespace pl = engine::physics_layers;
using engine::vec2;

constexpr int battle_ragdolls = 60;
constexpr int bricks = 200;
constexpr int arrows = 100;
constexpr int steps = 500;
constexpr float dt = 0.02f;

struct part_spec {
    vec2 at, size;
    bool round;
    int joined_to;
    vec2 pivot;
    float lower, upper;
};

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
    int count = battle_ragdolls;
    arrangement where = arrangement::grid;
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
        default:
            return {static_cast<float>(i % 20) * 2.0f, 3.0f + static_cast<float>(i / 20) * 3.0f};
    }
}
// The step a ragdoll comes into the world: all at once, or one every other step (25 a
// second) for the arriving dead.
int ragdoll_step(const crowd& c, int i) { return c.where == arrangement::arriving ? 2 * i : 0; }

vec2 brick_at(int i) {
    return {-14.0f + static_cast<float>(i % 10) * 0.5f,
            0.125f + static_cast<float>(i / 10) * 0.25f};
}
vec2 arrow_start(int i) { return {-8.0f, 2.0f + static_cast<float>(i % 20) * 0.25f}; }
vec2 arrow_speed(int i) {
    return {24.0f + static_cast<float>(i % 7) * 2.0f, 4.0f + static_cast<float>(i % 5)};
}
// Each arrow is shot again every two seconds, the volleys spread over the steps.
bool relaunch(int step, int i) { return (step + 5 * i) % 100 == 0; }

// --- the engine --------------------------------------------------------------------------

struct hit_counter : engine::component, engine::contact_listener {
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
    int hits = 0;
    void BeginContact(b2Contact* c) override {
        b2Fixture *a = c->GetFixtureA(), *b = c->GetFixtureB();
        if (a->IsSensor() || b->IsSensor()) return;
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
    const int used[] = {pl::ground, pl::player, pl::player_projectile, pl::enemy, pl::out2};
    b2Filter f;
    f.maskBits = 0;
    for (int i = 0; i < 5; ++i) {
        if (used[i] == layer) f.categoryBits = static_cast<uint16>(1u << i);
        for (int k = 0; k < 5; ++k)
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
        s.SetAsBox(size.x * 0.5f, size.y * 0.5f);
        b2FixtureDef f;
        f.shape = &s;
        f.density = 1;
        f.friction = 0.4f;
        f.filter = raw_filter(layer);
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
    for (auto _ : state) {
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
    for (auto _ : state) {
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
    for (auto _ : state) {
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

}  // namespace

int main(int argc, char** argv) {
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
    benchmark::Shutdown();
    return 0;
}
