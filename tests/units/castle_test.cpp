// The castle: bricks out and back with its health, stuck arrows, and its fall.
#include "engine/core/layers.hpp"
#include "engine/log/log.hpp"
#include "engine/physics/rigidbody.hpp"
#include "unit_fixture.hpp"

namespace units_test {
namespace {

using castle_bricks = unit_fixture;

// A castle of three bricks with the given thresholds, built in code.
castle& three_brick_castle(engine::scene& s, float a = 0.75f, float b = 0.5f, float c = 0.25f) {
    // The keep is the parent, "shape" hangs under it and the bricks under "shape", so a brick's
    // parent is not the castle object itself. The three bricks sit at x = -1, 0 and 1, and with
    // boxes 0.9 wide that leaves a gap of 0.1 between neighbours.
    engine::object& o = s.create("keep");
    o.set_layer(engine::physics_layers::player);
    engine::object& shape = s.create("shape", &o);
    float x = -1;
    for (float drop : {a, b, c}) {
        engine::object& brick = s.create("brick", &shape);
        brick.set_layer(engine::physics_layers::player);
        brick.set_local_position(engine::vec3{x, 0.5f, 0});
        // The small tilt gives the rotation a value other than zero, so a brick that came back
        // unrotated would be noticed.
        brick.set_local_rotation(5);
        x += 1;
        auto& sp = brick.add_component<engine::sprite>();
        sp.sorting_layer = "castle";
        brick.add_component<engine::box_collider>().set_size({0.9f, 0.9f});
        brick.add_component<meta_castle_brick>().m_drop_on = drop;
    }
    // The castle goes on last, when its bricks are already in place. One test damages it before
    // any frame has run, so the bricks must be there to be found.
    auto& c_ = o.add_component<castle>();
    c_.bounds_header = "castle";
    return c_;
}

int fallen(const castle& c) {
    int n = 0;
    for (auto& b : c.bricks) n += b->m_leaved ? 1 : 0;
    return n;
}

// Health is a fraction here and a brick leaves once health is under its own threshold. With 0.75,
// 0.5 and 0.25, a health of 0.6 drops the first brick, 0.3 drops the second as well, and 0.8 is
// above all three and brings both back.
TEST_F(castle_bricks, bricks_fall_at_their_thresholds_and_return_when_healed) {
    castle& c = three_brick_castle(s);
    run(1.0 / 60);
    ASSERT_EQ(c.bricks.size(), 3u);
    c.change_health(0.6f);
    EXPECT_EQ(fallen(c), 1);
    EXPECT_TRUE(c.bricks[0]->m_leaved);
    c.change_health(0.3f);
    EXPECT_EQ(fallen(c), 2);

    // The reference stays valid through the fall and the return, because the same brick is moved
    // and not replaced by a new one.
    meta_castle_brick& first = *c.bricks[0];
    EXPECT_TRUE(first.rb->is_dynamic());
    EXPECT_FLOAT_EQ(first.rb->gravity_scale(), 2);
    EXPECT_EQ(first.owner().layer(), engine::layers::from_name("out"));
    EXPECT_EQ(first.renderers[0]->sorting_layer, "enviro");
    run(0.5);
    EXPECT_LT(first.owner().local_position().y, 0) << "a fallen brick drops";

    c.change_health(0.8f);
    EXPECT_EQ(fallen(c), 0);
    EXPECT_TRUE(first.rb->kind() == engine::body_type::static_body);
    EXPECT_EQ(first.owner().local_position(), (engine::vec3{-1, 0.5f, 0}));
    EXPECT_FLOAT_EQ(first.owner().local_rotation(), 5);
    EXPECT_EQ(first.owner().layer(), engine::physics_layers::player);
    EXPECT_EQ(first.renderers[0]->sorting_layer, "castle");
    // Running on after the return shows that no speed is left over from the fall; the position
    // must match exactly, not nearly.
    run(0.5);
    EXPECT_EQ(first.owner().local_position(), (engine::vec3{-1, 0.5f, 0})) << "it stays put";
}

TEST_F(castle_bricks, damage_moves_the_bricks_too_even_before_the_first_frame) {
    castle& c = three_brick_castle(s);
    c.max_health = 10;
    // The fraction is (10 - 4.5) / 10 = 0.55, which lies under 0.75 but above 0.5, so one brick
    // goes. No frame is run first, so the castle has to find its bricks on demand.
    c.take_damage(4.5f);  // health 0.55
    EXPECT_EQ(fallen(c), 1);
}

TEST_F(castle_bricks, a_falling_brick_releases_the_arrows_stuck_in_it) {
    castle& c = three_brick_castle(s);
    run(1.0 / 60);
    meta_castle_brick& brick = *c.bricks[0];
    engine::object& arrow = s.create("arrow", &brick.owner());
    auto& rb = arrow.add_component<engine::rigidbody>();
    // The arrow is set up as one that has just hit: out of the simulation but still carrying a
    // speed, which the stuck message has to clear.
    rb.set_simulated(false);
    rb.set_velocity({3, 3});
    tell_body_stuck(brick.owner(), rb);
    tell_body_stuck(brick.owner(), rb);  // the shaft and the head may report the same body
    // Only the brick that was struck holds the body: not its neighbour, not the castle.
    tell_body_stuck(*brick.owner().parent(), rb);
    ASSERT_EQ(brick.enteredRigidbodies.size(), 1u);
    EXPECT_EQ(brick.enteredRigidbodies[0].get(), &rb);
    EXPECT_TRUE(c.bricks[1]->enteredRigidbodies.empty());
    EXPECT_EQ(rb.velocity(), (engine::vec2{0, 0}));

    // A second arrow that is gone before the brick falls is skipped, not touched.
    engine::object& gone = s.create("gone", &brick.owner());
    tell_body_stuck(brick.owner(), gone.add_component<engine::rigidbody>());
    s.destroy(gone);
    // A frame passes between the destroy and the fall, so the brick meets an entry whose body no
    // longer exists.
    run(1.0 / 60);

    // 0.7 is just under the first threshold of 0.75, so this brick alone falls. Its arrow must
    // leave the hierarchy and become a simulated dynamic body, or it would stay fixed to the
    // brick.
    c.change_health(0.7f);
    EXPECT_TRUE(brick.enteredRigidbodies.empty());
    EXPECT_TRUE(rb.is_dynamic());
    EXPECT_TRUE(rb.simulated());
    EXPECT_EQ(arrow.parent(), nullptr);

    c.change_health(1);
    EXPECT_TRUE(brick.enteredRigidbodies.empty()) << "a brick put back holds none";
}

TEST_F(castle_bricks, the_guard_stands_at_the_castle_spawn_point) {
    castle& c = spawn_unit<castle>("units/castle_stone", {-20, -11});
    // The spawn point is the castle's position plus the offset player_spawn, so it moves along
    // with wherever the castle is placed.
    EXPECT_EQ(c.player_spawn_point(), (engine::vec3{-20, -11, 0} + c.player_spawn));
    EXPECT_GT(c.player_spawn.y, 0);
}

using castle_death = unit_fixture;

// The castle reaches its guard through king::currentGuard, so that handle must be set before the
// fatal blow. The subscription counts deaths instead of reading a flag, which is what can expose a
// second kill.
TEST_F(castle_death, the_castle_falls_kills_the_guard_once_and_the_level_is_lost) {
    ground(0);
    castle& c = spawn_unit<castle>("units/castle", {0, 0});
    man& guard = spawn_unit<man>("units/guard", engine::vec2{c.player_spawn_point().xy()});
    king::currentCastle() = &c;
    king::currentGuard() = &guard;
    data::player() = &guard;
    int guard_deaths = 0;
    guard.on_killed.subscribe([&] { ++guard_deaths; });
    run(0.1);
    ASSERT_GT(c.bricks.size(), 10u);

    // Damage equal to the full health brings the fraction to zero, under the threshold of every
    // brick. The checks that follow run without another step, so the whole chain has to finish
    // inside this call.
    c.take_damage(c.max_health);
    EXPECT_TRUE(c.is_killed);
    EXPECT_TRUE(guard.is_killed);
    EXPECT_EQ(guard_deaths, 1);
    EXPECT_FLOAT_EQ(king::toDeclare(), 0.5f);
    // The optional has three states: empty while nothing is decided, true or false once it is.
    // Here it must hold false, the level being lost.
    EXPECT_EQ(king::declareValue(), std::optional<bool>(false));
    EXPECT_EQ(CameraShocker::velocity(), c.kill_shock);
    EXPECT_GT(guard.body_rigidbody()->velocity().y, 5) << "thrown into the air";
    for (auto& b : c.bricks) {
        EXPECT_TRUE(b->m_leaved) << b->owner().name();
        if (auto* sp = b->owner().get_component<engine::sprite>()) {
            EXPECT_EQ(sp->sorting_layer, "enviro");
        }
    }
    // A second kill on a dead castle must change nothing: the guard's count stays at one and the
    // camera's velocity is not added to again.
    c.kill();
    EXPECT_EQ(guard_deaths, 1);
    EXPECT_EQ(CameraShocker::velocity(), c.kill_shock) << "shaken once";
}

TEST_F(castle_death, every_part_of_a_fallen_castle_comes_to_rest_above_the_ground) {
    for (const char* kind : {"units/castle", "units/castle_stone", "units/castle_fort"}) {
        SCOPED_TRACE(kind);
        engine::object& g = ground(0);
        castle& c = spawn_unit<castle>(kind, {0, 0});
        run(0.1);
        ASSERT_FALSE(c.bricks.empty());
        c.take_damage(c.max_health);
        // Four seconds are given for the pieces to drop and settle before their heights are read.
        run(4);
        for (auto& b : c.bricks) {
            ASSERT_TRUE(b);
            EXPECT_TRUE(b->m_leaved);
            EXPECT_LT(b->owner().position().y, 8) << b->owner().name() << " never came down";
            // Nothing drawn on a fallen piece, a gate or a banner on it too, lies underground.
            for (engine::sprite* sp : b->owner().get_components_in_children<engine::sprite>())
                EXPECT_GT(sp->owner().position().y, 0)
                    << b->owner().name() << "/" << sp->owner().name();
        }
        // Both the castle and its ground go before the next kind is spawned, and the short run
        // lets them disappear, so old rubble cannot hold up new pieces.
        engine::destroy(c.owner());
        engine::destroy(g);
        run(0.1);
    }
}

TEST_F(castle_death, a_castle_falling_after_its_guard_leaves_the_body_alone) {
    castle& c = spawn_unit<castle>("units/castle_stone");
    man& guard = spawn_unit<man>("units/guard", engine::vec2{c.player_spawn_point().xy()});
    king::currentGuard() = &guard;
    run(0.1);
    int deaths = 0;
    guard.on_killed.subscribe([&] { ++deaths; });
    guard.kill();
    run(0.1);
    // The velocity is read right before the castle dies and no step is run in between, so any
    // difference could come from c.kill() alone.
    engine::vec2 v = guard.body_rigidbody()->velocity();
    c.kill();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(guard.body_rigidbody()->velocity(), v);
}

TEST_F(castle_death, the_castle_death_is_no_kill_for_the_player) {
    // With a maximum of one enemy, a single kill counted by mistake would already fill the level's
    // tally. The gain component is added to make the castle look like something that pays out on
    // death.
    king::currentLevelMaxEnemys() = 1;
    castle& c = spawn_unit<castle>("units/castle");
    c.owner().add_component<gain>();
    king::currentCastle() = &c;
    run(0.1);
    c.kill();
    EXPECT_EQ(king::currentKilled(), 0);
    EXPECT_FALSE(king::declareValue().has_value());
}

}  // namespace
}  // namespace units_test
