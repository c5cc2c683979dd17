// Towers: choosing targets, the shooting rhythm, loading and firing, and the tower shot.
#include "engine/physics/rigidbody.hpp"
#include "engine/render/particle_system.hpp"
#include "unit_fixture.hpp"
#include "units/tower_defenses.hpp"

namespace units_test {
namespace {

// One fixed step as a float, the amount a tower's timer loses per step and so the unit for the
// tolerances below.
constexpr float dt = static_cast<float>(engine::game_clock::fixed_delta);

// A projectile that records what the tower does with it.
class dummy_shot : public engine::behaviour, public iturretProjectile {
public:
    // The tower is expected to call sleep when it loads a shot and active when it fires it, so the
    // two counters tell these stages apart.
    int sleeps = 0, actives = 0;
    engine::object& projectile_object() override { return owner(); }
    void active() override { ++actives; }
    void sleep() override { ++sleeps; }
};

class castle_tower : public unit_fixture {
protected:
    // Builds the projectile template in memory. The reference carries the asset along with its
    // path, so no prefab file has to exist under that name.
    castle_tower() {
        engine::component_registry::get().add<dummy_shot>("dummy_shot");
        shot_template = std::make_shared<engine::prefab>("test/shot");
        engine::object& r = shot_template->root();
        r.add_component<dummy_shot>();
        ref.path = "test/shot";
        ref.asset = shot_template;
    }

    towerDefenses& tower(engine::vec2 at, bool with_spawn = true) {
        engine::object& o = s.create("tower");
        o.set_layer(engine::physics_layers::player);
        o.set_position(at);
        if (with_spawn) s.create("spawn", &o).set_local_position(engine::vec2{0, 1});
        // Kept off while the component is added and given its projectile, so that the tower first
        // becomes active with its setup complete.
        o.set_active(false);
        auto& t = o.add_component<towerDefenses>();
        t.projectile = ref;
        o.set_active(true);
        return t;
    }

    unit& enemy(engine::vec2 at, int layer = engine::physics_layers::enemy) {
        auto& u = make_unit<unit>("enemy");
        u.owner().set_layer(layer);
        // The first vector is the centre and the second the half size, so the unit reaches 0.5 to
        // either side. Towers measure to that edge: an enemy at x = 8 is 7.5 away from a tower at
        // 0.
        u.local_bounds({{0, 1, 0}, {0.5f, 1, 0}});
        u.owner().set_position(at);
        return u;
    }

    std::shared_ptr<engine::prefab> shot_template;
    engine::prefab_ref ref;
};

TEST_F(castle_tower, the_nearest_enemy_in_range_is_the_target) {
    towerDefenses& t = tower({0, 0});
    unit& far = enemy({8, 0});
    unit& near = enemy({5, 0});
    enemy({20, 0});
    enemy({2, 0}, engine::physics_layers::player);
    unit& dead = enemy({1, 0});
    dead.kill();
    EXPECT_EQ(t.findTarget(), &near);
    EXPECT_FLOAT_EQ(t.lastTargetDistance, 19.5f) << "the last unit measured was out of range";
    EXPECT_TRUE(t.isTarget(&far));
    EXPECT_FLOAT_EQ(t.lastTargetDistance, 7.5f);
    EXPECT_FALSE(t.isTarget(nullptr));
}

TEST_F(castle_tower, of_two_at_the_same_distance_the_first_listed_stays) {
    towerDefenses& t = tower({0, 0});
    unit& first = enemy({4, 0});
    // Both edges are 3.5 away, on opposite sides. A later unit has to be strictly nearer to
    // replace the current choice, which keeps a tower from wavering between equals.
    enemy({-4, 0});
    EXPECT_EQ(t.findTarget(), &first);
}

TEST_F(castle_tower, a_first_target_waits_the_attack_offset_then_shots_follow_the_reload) {
    towerDefenses& t = tower({0, 0});
    run(1.0 / 60);
    enemy({5, 0});
    std::vector<int> shot_steps;
    for (int i = 1; i <= 300; ++i) {
        bool was_loaded = t.isLoaded;
        steps(1);
        // Firing empties the tower, so a change from loaded to unloaded within one step marks a
        // real shot. An attack with nothing loaded leaves no such mark.
        if (was_loaded && !t.isLoaded) shot_steps.push_back(i);
    }
    // The first shot finds nothing loaded; loading comes at 40 % of the reload left.
    ASSERT_GE(shot_steps.size(), 2u);
    float gap = static_cast<float>(shot_steps[1] - shot_steps[0]) * dt;
    EXPECT_NEAR(gap, t.reload, dt * 1.5f);
    EXPECT_EQ(t.timerLabel, "rel");
}

TEST_F(castle_tower, the_rhythm_starts_with_the_offset_and_a_new_target_keeps_the_timer) {
    engine::log::capture cap;
    towerDefenses& t = tower({0, 0});
    run(1.0 / 60);
    unit& a = enemy({5, 0});
    steps(1);
    EXPECT_EQ(t.timerLabel, "ao");
    // The timer is set to the offset and reduced in the same step, hence one dt less than
    // attackOffset.
    EXPECT_NEAR(t.timer, t.attackOffset - dt, 1e-4f);
    steps(10);
    float kept = t.timer;
    // The target changes between two steps. A restarted rhythm would read attackOffset - dt again,
    // whereas a kept one continues from the stored value.
    a.kill();
    enemy({6, 0});
    steps(1);
    EXPECT_NEAR(t.timer, kept - dt, 1e-4f) << "switching targets keeps the timer";
    EXPECT_EQ(t.timerLabel, "ao");
}

TEST_F(castle_tower, firing_detaches_and_wakes_every_loaded_projectile) {
    towerDefenses& t = tower({0, 0});
    run(1.0 / 60);
    t.load();
    t.load();  // already loaded: nothing more
    ASSERT_EQ(t.projs.size(), 1u);
    auto* shot = dynamic_cast<dummy_shot*>(t.projs[0].get());
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->sleeps, 1);
    EXPECT_EQ(shot->owner().parent(), t.spawn.get());
    // A shot takes the tower's layer plus 2, so it does not share a layer with the tower it
    // leaves.
    EXPECT_EQ(shot->owner().layer(), engine::physics_layers::player + 2);
    unit& u = enemy({3, 0});
    t.attack(&u);
    EXPECT_EQ(shot->actives, 1);
    // Detached from the spawn point, the shot no longer moves with the tower, and the tower drops
    // it from projs so that the next load starts empty.
    EXPECT_EQ(shot->owner().parent(), nullptr);
    EXPECT_TRUE(t.projs.empty());
    EXPECT_FALSE(t.isLoaded);
}

TEST_F(castle_tower, faults_are_logged_and_the_rhythm_goes_on) {
    engine::log::capture cap;
    towerDefenses& lost = tower({0, 0}, false);
    run(1.0 / 60);
    EXPECT_TRUE(cap.contains("no spawn in tower (towerDefenses)"));
    lost.load();
    EXPECT_FALSE(lost.isLoaded);

    towerDefenses& t = tower({0, 0});
    run(1.0 / 60);
    t.attack(nullptr);
    EXPECT_TRUE(cap.contains("no unit to attack"));
    unit& u = enemy({3, 0});
    u.owner().set_name("swordm");
    // The first shot comes before anything was loaded.
    for (int i = 0; i < 100 && t.timerLabel != "rel"; ++i) steps(1);
    EXPECT_TRUE(cap.contains("attack not loaded on swordm (unit)"));
    EXPECT_NEAR(t.timer, t.reload - dt, 1e-4f);
    // Loading is due with 40 % of the reload left, that is after 60 % has passed. The two extra
    // steps make up for the fraction lost in the cast to int.
    steps(static_cast<int>(t.reload * 0.6f / dt) + 2);
    EXPECT_TRUE(t.isLoaded) << "loading follows";
}

TEST_F(castle_tower, a_tower_bolt_flies_up_its_tower_and_wounds_what_it_meets) {
    world.set_gravity({0, 0});
    engine::object& bolt = s.create("bolt");
    bolt.set_layer(engine::physics_layers::player + 2);
    bolt.set_rotation(-90);  // up points along +x
    bolt.add_component<engine::circle_collider>().set_radius(0.1f);
    auto& b = bolt.add_component<turretBolt>();
    b.damage = 1;
    b.sleep();
    // The collider is centred on the object at y = -1 and is 4 high, so it covers y from -3 to 1
    // and crosses the bolt's path along y = 0. Its near side is at x = 3.5, so the bolt, with
    // radius 0.1, touches it at about x = 3.4.
    unit& target = enemy({4, -1});
    target.owner().add_component<engine::box_collider>().set_size({1, 4});
    // A sleeping bolt must hold its place through physics steps, since a loaded shot waits in the
    // tower until it is fired.
    steps(5);
    EXPECT_FALSE(b.flying());
    EXPECT_FLOAT_EQ(bolt.position().x, 0);
    b.active();
    run(0.6);
    // Health is a fraction, so damage of 1 leaving 0.5 means two points in full. It also shows
    // that the bolt wounds once, as a second hit would bring the health to zero.
    EXPECT_FLOAT_EQ(target.current_health, 0.5f);
}

}  // namespace
}  // namespace units_test
