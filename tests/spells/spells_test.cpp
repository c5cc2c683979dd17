// The spell objects: the falling fire and its burns, the freezing burst, the poison cloud,
// the chained lightning's links, the wind's single strikes, the tornado's and the black
// hole's damage by distance, the black hole's last burst and how configurations grow them.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "contracts/bow_config.hpp"
#include "engine/physics/point_effector.hpp"
#include "engine/render/lightning_bolt.hpp"
#include "spells/burst.hpp"
#include "spells/fire.hpp"
#include "spells/force.hpp"
#include "spells/lightning.hpp"
#include "spells/spell_triggers.hpp"
#include "spells_fixture.hpp"

using namespace spells_test;

namespace {

using spells = spell_world;

TEST_F(spells, a_fire_in_the_air_falls_ever_faster_until_its_box_rests_on_the_ground) {
    auto& f = spell<fire>({0, 4});
    wake(f);
    std::vector<float> heights;
    for (int i = 0; i < 4; ++i) {
        // Sampled before stepping, so heights[0] is the starting height and neighbouring samples
        // are 10 steps, or 0.2 s, apart.
        heights.push_back(f.owner().position().y);
        steps(10);
    }
    // The drop over the third 0.2 s against the drop over the first: a steady fall would make them
    // equal.
    EXPECT_GT(heights[2] - heights[3], heights[0] - heights[1]);
    steps(100);
    // The lower edge of the box, not the fire's centre, meets the ground at y = -5.
    EXPECT_NEAR(f.world_bounds().min().y, -5, 0.25f);
    float rest = f.owner().position().y;
    steps(10);
    EXPECT_EQ(f.owner().position().y, rest);
}

TEST_F(spells, fire_scorches_only_towards_its_edge_and_heats_the_burn_it_lit) {
    auto& f = spell<fire>({0, -4.2f});
    f.burnDamageFactor = 0;  // only the direct damage shows
    f.range = 1.5f;
    auto& centre = box_unit({0, -4.5f});
    auto& edge = box_unit({1.9f, -4.5f});  // its box 1.4 from the fire's centre
    wake(f);
    steps(3);
    EXPECT_EQ(damage_taken(centre), 0);
    // The direct damage grows with distance: 3 steps of 0.02 s at 4 per second, times 1.4 / 1.5,
    // give 0.224. The centre unit's box covers the fire's centre, so its distance and its damage
    // are 0.
    EXPECT_NEAR(damage_taken(edge), 3 * 0.02f * (1.4f / 1.5f) * 4, 1e-3);
    spellTrigger* burn = trigger_named(centre, "fire");
    ASSERT_NE(burn, nullptr);
    EXPECT_NEAR(burn->time, f.burn_time, 0.05f) << "heated up within a step or two";
    EXPECT_EQ(centre.spellTriggers.size(), 1u) << "one burn, heated, never a second";
}

TEST_F(spells, a_unit_that_leaves_the_fire_keeps_burning_weaker_and_weaker) {
    auto& f = spell<fire>({0, -4.2f});
    auto& u = box_unit({0, -4.5f});
    wake(f);
    // Two steps let the first touch light the burn and the fire heat it to its full time; leaving
    // sooner would test only the short burn.
    steps(2);
    u.owner().set_position(engine::vec2{10, -4.5f});
    // Damage so far is the baseline, so first and second each hold just what the burn did in its
    // own 0.5 s after the unit left.
    float before = damage_taken(u);
    steps(25);
    float first = damage_taken(u) - before;
    steps(25);
    float second = damage_taken(u) - before - first;
    EXPECT_GT(first, second);
    EXPECT_GT(second, 0);
    // With the two spans of 25 steps this makes 110 steps, or 2.2 s, since leaving, longer than
    // the fire's unconfigured burn time of 2 s.
    steps(60);
    EXPECT_EQ(trigger_named(u, "fire"), nullptr);
}

TEST_F(spells, the_fire_ends_after_its_lifetime) {
    auto& f = spell<fire>({0, -4.2f});
    f.timer = 0.5f;
    wake(f);
    // The fire destroys its own object, so f must not be used afterwards; the handle turns false
    // instead. The 0.5 s lifetime is 25 steps, checked just before at 24 and just after at 27.
    engine::handle<engine::object> o(&f.owner());
    steps(24);
    EXPECT_TRUE(o);
    steps(3);
    EXPECT_FALSE(o);
}

TEST_F(spells, a_freezing_burst_strikes_every_enemy_with_fighting_numbers_in_its_radius) {
    auto& near = box_unit({1.5f, -4.5f});
    // Its box begins 3.5 from the burst, out of reach, while near's begins at 1. The ally and the
    // plain unit both stand close enough, so only their team and their missing fighting numbers
    // spare them.
    auto& far = box_unit({4, -4.5f});
    auto& ally = box_unit({1, -4.5f}, engine::physics_layers::player);
    auto& plain = box_unit<unit>({-1, -4.5f});
    auto& burst = spell<freeze>({0, -4.5f});
    wake(burst);
    steps(1);
    EXPECT_NEAR(damage_taken(near), 2, 1e-4);
    ASSERT_NE(trigger_named(near, "freeze"), nullptr);
    // One step has already been counted off the 4 s when the check is made.
    EXPECT_NEAR(trigger_named(near, "freeze")->time, 4 - 0.02f, 1e-4);
    for (unit* u : std::vector<unit*>{&far, &ally, &plain}) {
        EXPECT_EQ(damage_taken(*u), 0);
        EXPECT_TRUE(u->spellTriggers.empty());
    }
}

TEST_F(spells, a_second_poison_cloud_only_renews_the_poison) {
    auto& u = box_unit({1, -4.5f});
    auto& outside = box_unit({9, -4.5f});
    wake(spell<poison>({0, -4.5f}));
    steps(20);
    wake(spell<poison>({0, -4.5f}));
    steps(1);
    ASSERT_EQ(u.spellTriggers.size(), 1u);
    // Back to the full 3 s, although 20 steps, or 0.4 s, of the first poisoning had passed.
    EXPECT_FLOAT_EQ(u.spellTriggers[0]->time, 3);
    // Exactly one renewal, from the second cloud: the first one does not keep renewing its own
    // poison while it lasts. The count starts from 0 because the fixture resets the record.
    EXPECT_EQ(spell_record::triggers_renewed(), 1);
    EXPECT_TRUE(outside.spellTriggers.empty()) << "outside the cloud";
    EXPECT_EQ(damage_taken(outside), 0);
}

TEST_F(spells, configurations_add_to_the_spells_they_reach) {
    bowConfig bc;
    bc.spellEffect = 1;
    bc.spellTime = 1.4f;
    bc.targetsCount = 2;
    auto& f = spell<fire>({0, 0});
    // Each configured value is added to the spell's own: 1 + 1 for the burn damage and 2 + 1.4 for
    // the burn time.
    f.config(bc);
    EXPECT_FLOAT_EQ(f.burnDamageFactor, 2);
    EXPECT_FLOAT_EQ(f.burn_time, 3.4f);
    auto& l = chain({0, 0}, 4);
    // The lightning gets its configuration as a message, carried in a shared pointer, and receives
    // it while its object is still inactive. Its links become 4 + 2 and its stun 1 + 1.4.
    l.owner().send_message("config", std::make_shared<bowConfig>(bc));
    EXPECT_EQ(l.targetsCount, 6);
    EXPECT_FLOAT_EQ(l.stunTime, 2.4f);
    auto& b = spell<blackHole>({0, 0});
    b.config(bc);
    wake(b);
    steps(1);
    // The range grows from 2.8 by the 1.4 of spellTime, and the object is scaled by the same
    // ratio, 4.2 / 2.8 = 1.5.
    EXPECT_FLOAT_EQ(b.range, 4.2f);
    EXPECT_NEAR(b.owner().local_scale().x, 1.5f, 1e-5);
}

TEST_F(spells, lightning_with_one_enemy_in_reach_strikes_once_and_grows_no_further) {
    auto& u = box_unit({3, -4.5f});
    auto& l = chain({0, -4.5f}, 4);
    wake(l);
    steps(10);
    // Four links are allowed, but a link never strikes the unit the link before it struck, so a
    // lone enemy ends the chain after one hit.
    EXPECT_EQ(struck(l), std::vector<unit*>{&u});
    EXPECT_NEAR(damage_taken(u), 2, 1e-4);
    ASSERT_NE(trigger_named(u, "light"), nullptr);
}

TEST_F(spells, lightning_between_two_close_enemies_goes_back_and_forth) {
    auto& a = box_unit({2, -4.5f});
    auto& b = box_unit({4, -4.5f});
    auto& l = chain({0, -4.5f}, 4);
    wake(l);
    steps(6);
    // A unit may be struck again as long as another was struck in between, so two enemies are
    // enough to use up all four links.
    EXPECT_EQ(struck(l), (std::vector<unit*>{&a, &b, &a, &b}));
    for (std::size_t i = 1; i < l.hits.size(); ++i)
        EXPECT_NE(l.hits[i].target.get(), l.hits[i - 1].target.get());
}

TEST_F(spells, lightning_goes_on_from_where_a_killed_unit_stood) {
    // With 1 hit point it dies from the first strike of 2, so the chain has to continue from a
    // dead unit.
    auto& first = box_unit({4, -4.5f}, engine::physics_layers::enemy, 1);
    auto& second = box_unit({8, -4.5f});  // beyond reach of the lightning's own position
    auto& l = chain({0, -4.5f}, 3);
    // The first box begins 3.5 from the lightning, within 5, and the second 7.5 away, beyond it.
    // From the first unit's place the second is in reach again. The third link finds nobody, as
    // the dead unit cannot be struck twice.
    l.rangeToSpread = 5;
    wake(l);
    steps(4);
    ASSERT_TRUE(first.is_killed);
    EXPECT_EQ(struck(l), (std::vector<unit*>{&first, &second}));
    EXPECT_EQ(spell_record::kills()["light"], 1);
    scene->step(1.0 / 60);  // the chain is drawn to the dead unit's last place
    engine::lightning_bolt* bolt = l.hits[0].bolt.get();
    ASSERT_NE(bolt, nullptr);
    // The end comes from the bounds stored in the link, which still give the unit's place after
    // its death.
    EXPECT_EQ(bolt->end, l.hits[0].boundsBeforeDie.center.xy());
    EXPECT_EQ(l.hits[1].bolt->start, bolt->end);
}

// No enemy stands in this scene, so the lifetime depends on the number of links asked for, not on
// strikes: 0.1 + 2 x 0.5 = 1.1 s.
TEST_F(spells, lightning_lives_a_tenth_of_a_second_plus_its_hold_per_link) {
    auto& l = chain({0, -4.5f}, 2);
    wake(l);
    engine::handle<engine::object> o(&l.owner());
    steps(55);  // 1.1 s
    EXPECT_TRUE(o);
    steps(2);
    EXPECT_FALSE(o);
}

TEST_F(spells, the_older_lightning_strikes_the_last_unit_in_reach_with_its_own_bolts) {
    auto& a = box_unit({2, -4.5f});
    auto& b = box_unit({3, -4.5f});
    auto& l = old_lightning({0, -4.5f});
    wake(l);
    steps(3);
    ASSERT_EQ(l.hits.size(), 2u);
    EXPECT_EQ(l.hits[0].target.get(), &b) << "the last in the list";
    EXPECT_EQ(l.hits[1].target.get(), &a);
    // child(0) is the "bolts" object and child(1) its second bolt, so the second link uses the
    // second of the bolts made in advance.
    EXPECT_EQ(l.hits[1].bolt.get(),
              l.owner().child(0)->child(1)->get_component<engine::lightning_bolt>());
    EXPECT_NEAR(damage_taken(a), 2, 1e-4);
    EXPECT_TRUE(a.spellTriggers.empty()) << "no stun";
    steps(30);  // past its hold, each link's bolt goes
    // The link itself stays in hits after its bolt is gone, marked as no longer alive, so the
    // indexes still hold.
    EXPECT_FALSE(l.hits[0].alive);
    EXPECT_FALSE(l.hits[0].bolt);
}

TEST_F(spells, the_wind_strikes_each_unit_once_rising_slowly_then_faster) {
    auto& u = box_unit({0.5f, -4.5f});
    auto& w = spell<wind>({0, -4.5f});
    engine::object& head = scene->create("head", &w.owner());
    // A child of the head, which is itself a child of the wind. It would go with them unless it
    // were detached before the wind ends.
    scene->create("trail", &head);
    w.damagor = engine::handle<engine::object>(&head);
    wake(w);
    engine::handle<engine::object> o(&w.owner());
    steps(5);
    float early = head.position().y;
    steps(5);
    float mid = head.position().y;
    steps(5);
    // The rise over steps 11 to 15 against the rise over steps 6 to 10, which shows the head
    // speeding up.
    EXPECT_GT(head.position().y - mid, mid - early);
    EXPECT_GT(w.gust().size().y, 2 * w.range) << "the head outruns the foot";
    EXPECT_NEAR(damage_taken(u), 3, 1e-4);
    steps(100);
    // The unit never moved, yet the total is still one strike of 3 after the gust has run its
    // course.
    EXPECT_NEAR(damage_taken(u), 3, 1e-4);
    EXPECT_FALSE(o);
    EXPECT_NE(scene->find("trail"), nullptr) << "the trail stays";
}

TEST_F(spells, the_tornado_grinds_fully_at_its_centre_and_not_at_its_range) {
    auto& inside = box_unit({0, -4.5f});
    // Its box begins 3 from the tornado's centre, where the damage has fallen to nothing. The
    // inside unit's box covers the centre and takes the full 1.5 in 50 steps, or 1 s.
    auto& at_range = box_unit({3.5f, -4.5f});
    wake(spell<tornado>({0, -4.5f}));
    steps(50);
    EXPECT_NEAR(damage_taken(inside), 1.5f, 1e-3);
    EXPECT_EQ(damage_taken(at_range), 0);
}

TEST_F(spells, the_black_hole_wounds_by_distance_shakes_and_ends_with_its_burst) {
    auto& half = box_unit({1.9f, -4.5f});  // box 1.4 away: half the range
    auto& b = spell<blackHole>({0, -4.5f});
    engine::object& f = scene->create("field", &b.owner());
    f.add_component<engine::circle_collider>().set_trigger(true);
    auto& pe = f.add_component<engine::point_effector>();
    pe.set_strength(-10);
    // A life of 1 s is 50 steps, so the burst is due in steps 49 and 50 and the object is gone
    // after step 51.
    b.time = 1;
    wake(b);
    engine::handle<engine::object> o(&b.owner());
    steps(48);
    // At half the range the curve 1 - 3u^2 + 2u^3 gives 1 - 0.75 + 0.25 = 0.5, so 0.96 s at 4 per
    // second leaves 1.92.
    EXPECT_NEAR(damage_taken(half), 48 * 0.02f * 4 * 0.5f, 0.01f);
    EXPECT_EQ(pe.strength(), -10);
    steps(1);
    // The field's own strength of -10 times the inverseBlackForceFactor of 8 from the fixture's
    // info asset.
    EXPECT_EQ(pe.strength(), -80) << "the last two steps";
    steps(1);
    EXPECT_TRUE(o) << "it lives its time and one step more";
    steps(1);
    EXPECT_FALSE(o);
}

}  // namespace
