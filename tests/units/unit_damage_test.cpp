// Health, damage and the death sequence of the unit base.
#include "engine/anim/clip_animation.hpp"
#include "pool/pool.hpp"
#include "unit_fixture.hpp"
#include "units/clip_player.hpp"
#include "units/spell_trigger.hpp"
#include "units/unit_with_props.hpp"

namespace units_test {
namespace {

using unit_damage = unit_fixture;

// Each point of damage costs 1 / (max_health x health factor) of the bar, and the result is kept
// between 0 and 1. With 2 and 2.5 that is 1 / 5, so a full unit falls to 0.8. With 4 and a damage
// of -1 the health rises by a quarter, from 0.5 to 0.75.
TEST_F(unit_damage, damage_is_divided_by_hit_points_and_health_factor_and_clamped) {
    struct row {
        float max_health, health_factor, start, damage, health;
        bool killed;
    } rows[] = {
        {2, 1, 1, 1, 0.5f, false},       // half of its health per point at max_health 2
        {2, 2.5f, 1, 1, 0.8f, false},    // an ultra variant with health factor 2.5 loses a fifth
        {2, 1, 0.5f, 1, 0, true},        // exactly empty dies
        {2, 1, 0.3f, 5, 0, true},        // overkill stores 0
        {4, 1, 0.5f, -1, 0.75f, false},  // negative damage heals
        {2, 1, 0.9f, -10, 1, false},     // healing stops at full
    };
    for (const row& r : rows) {
        auto& u = make_unit<unit_with_props>("u");
        u.max_health = r.max_health;
        u.set_factor_orange(static_cast<int>(unit_prop::health), r.health_factor);
        // This second factor is 1, so the row's own health factor alone decides the divisor.
        u.set_factor(unit_prop::health, 1);
        u.current_health = r.start;
        u.take_damage(r.damage);
        EXPECT_FLOAT_EQ(u.current_health, r.health) << r.max_health << " " << r.damage;
        EXPECT_EQ(u.is_killed, r.killed) << r.max_health << " " << r.damage;
        s.destroy_now(u.owner());
    }
}

// change_health takes the new health, not a difference: 1.7 is stored as 1, 0.0001 is stored as it
// is and leaves the unit alive, and -3 is stored as 0 and kills.
TEST_F(unit_damage, change_health_clamps_and_kills_only_at_exactly_zero) {
    auto& u = make_unit<unit>("u");
    u.change_health(1.7f);
    EXPECT_FLOAT_EQ(u.current_health, 1);
    u.change_health(0.0001f);
    EXPECT_FALSE(u.is_killed);
    u.change_health(-3);
    EXPECT_FLOAT_EQ(u.current_health, 0);
    EXPECT_TRUE(u.is_killed);
}

TEST_F(unit_damage, a_killed_unit_ignores_damage_and_health_changes) {
    auto& u = make_unit<unit>("u");
    u.change_health(0.4f);
    // Killing does not empty the health: it stays at 0.4, which shows below that neither the
    // healing damage nor the new value got through.
    u.kill();
    u.take_damage(-5);
    u.change_health(1);
    EXPECT_FLOAT_EQ(u.current_health, 0.4f);
    EXPECT_TRUE(u.is_killed);
}

TEST_F(unit_damage, zero_damage_on_a_unit_without_hit_points_changes_nothing) {
    auto& u = make_unit<unit>("u");
    u.max_health = 0;
    u.take_damage(0);  // 0 / 0 would store NaN and break every later rule
    EXPECT_FLOAT_EQ(u.current_health, 1);
    // With no hit points any real damage is infinite (0.1 / 0), so the clamp stores 0 and the unit
    // dies.
    u.take_damage(0.1f);
    EXPECT_TRUE(u.is_killed);
    EXPECT_FLOAT_EQ(u.current_health, 0);
}

// is_killed is still false while the listeners run, so that flag alone could not stop the nested
// kill() here. Without another guard the listener would call itself without end.
TEST_F(unit_damage, killing_twice_raises_on_killed_once_even_from_a_listener) {
    auto& u = make_unit<unit>("u");
    int raised = 0;
    u.on_killed.subscribe([&] {
        ++raised;
        u.kill();
        u.take_damage(10);
    });
    u.kill();
    u.kill();
    EXPECT_EQ(raised, 1);
}

// A listener still finds the unit as it was in life: listed, enabled, with its bar and not yet
// marked as killed. Code that reads the unit in on_killed relies on this order.
TEST_F(unit_damage, on_killed_runs_first_in_subscription_order_before_anything_changes) {
    auto& u = make_unit<unit>("u", 1, true);
    auto& p = u.owner().add_component<probe>();
    std::vector<std::string> seen;
    u.on_killed.subscribe([&] {
        seen.push_back("first");
        EXPECT_FALSE(u.is_killed);
        EXPECT_TRUE(listed(&u));
        EXPECT_TRUE(u.enabled());
        EXPECT_EQ(p.disables, 0);
        EXPECT_TRUE(u.bar);
    });
    u.on_killed.subscribe([&] { seen.push_back("second"); });
    u.kill();
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "second"}));
}

TEST_F(unit_damage, death_disables_the_game_logic_leaves_the_registry_and_drops_the_bar) {
    auto& u = make_unit<unit_with_props>("u", 2, true);
    engine::object& o = u.owner();
    auto& anim = o.add_component<engine::clip_animation>();
    auto& clips = o.add_component<clip_player>();
    auto& p = o.add_component<probe>();
    // The first child is the shape and its first child a sprite part, as make_unit builds them.
    auto& sp = *o.child(0)->child(0)->get_component<engine::sprite>();
    auto& inner = s.create("carried", &o).add_component<embedded_unit>();
    u.embed.emplace_back(&inner);
    ASSERT_TRUE(listed(&u));
    // The handle turns false once its object is destroyed, so it can be asked after the bar is
    // gone.
    engine::handle<engine::object> bar = u.bar;

    u.kill();
    EXPECT_TRUE(u.is_killed);
    EXPECT_FALSE(listed(&u));
    EXPECT_FALSE(u.enabled());
    EXPECT_FALSE(clips.enabled());
    EXPECT_EQ(p.disables, 1);
    EXPECT_FALSE(anim.enabled()) << "the clip player switches its animation off";
    EXPECT_TRUE(sp.enabled()) << "drawing is no game logic";
    // The carried unit is told once of its carrier's death but does not die with it.
    EXPECT_EQ(inner.calls, 1);
    EXPECT_FALSE(inner.is_killed);
    run(1.0 / 60);
    EXPECT_FALSE(bar) << "the bar is destroyed with the frame";
    EXPECT_FALSE(o.destroyed()) << "the unit itself stays as long as its object";
}

// Half a point of damage on the default 2 hit points takes a quarter, so the moving part of the
// bar shrinks to 0.75 in x. A unit without a bar takes the same path and must log nothing.
TEST_F(unit_damage, the_bar_follows_health_and_a_unit_without_one_dies_quietly) {
    auto& with = make_unit<unit>("with", 1, true);
    with.take_damage(0.5f);
    EXPECT_EQ(with.bar_move->owner().local_scale(), (engine::vec3{0.75f, 1, 0}));

    engine::log::capture cap;
    auto& without = make_unit<unit>("without");
    without.take_damage(1);
    without.take_damage(1);
    EXPECT_TRUE(without.is_killed);
    run(0.1);
    EXPECT_TRUE(cap.messages(engine::log_level::error).empty());
    EXPECT_TRUE(cap.messages(engine::log_level::warning).empty());
}

TEST_F(unit_damage, death_plays_one_of_its_kill_sounds_through_the_pool) {
    engine::object& manager = s.create("pool manager");
    engine::object& sound = s.create("unit dies", &manager);
    sound.add_component<pool>();
    manager.add_component<pool>();
    auto& u = make_unit<unit>("u");
    // The name is that of the pool object under the manager. With a single entry the choice among
    // the kill sounds has one outcome.
    u.kill_audio = {"unit dies"};
    u.kill();
    ASSERT_EQ(pool::sources().size(), 1u);
    ASSERT_EQ(pool::sources()[0]->embed.size(), 1u);
    EXPECT_TRUE(pool::sources()[0]->embed[0]->is_active);
}

TEST_F(unit_damage, a_destroyed_unit_leaves_the_registry_even_while_the_level_is_cleared) {
    auto& a = make_unit<unit>("a");
    auto& b = make_unit<unit>("b");
    // The flag stands for a level being cleared. Leaving the registry must not depend on it, or
    // the registry would keep an entry for a unit that is gone.
    king::isRemoveAllGameos() = true;
    s.destroy(a.owner());
    run(1.0 / 60);
    king::isRemoveAllGameos() = false;
    EXPECT_EQ(data::units().size(), 1u);
    EXPECT_TRUE(listed(&b));
}

TEST_F(unit_damage, the_spell_step_runs_every_fixed_step_until_the_unit_dies) {
    struct counting : spellTrigger {
        // The count lives outside the spell, so it can be read whatever becomes of the spell after
        // the unit's death.
        int* stepped;
        explicit counting(int* n) : stepped(n) {}
        void update(float) override { ++*stepped; }
    };
    int stepped = 0;
    auto& u = make_unit<unit>("u");
    auto st = std::make_shared<counting>(&stepped);
    // Ten seconds far outlast the six steps run here, so it is the death and not the spell's own
    // end that stops the count at 3.
    st->time = 10;
    u.startSpell(st);
    steps(3);
    EXPECT_EQ(stepped, 3);
    u.kill();
    steps(3);
    EXPECT_EQ(stepped, 3);
}

}  // namespace
}  // namespace units_test
