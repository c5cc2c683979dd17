// Spell triggers on units: renewal of a running trigger, the freeze's thaw and its limits,
// burn and poison damage, blended tints that each trigger keeps as its own, the lightning
// stun, the shown effect and what a unit's death leaves behind.
#include <gtest/gtest.h>

#include <memory>

#include "contracts/perom.hpp"
#include "engine/render/particle_system.hpp"
#include "spells/spell_triggers.hpp"
#include "spells_fixture.hpp"
#include "units/enemy_controller.hpp"

using namespace spells_test;

namespace {

// Each test builds a unit, hands it a trigger and advances the world with steps(n). One step is
// 0.02 s, so a time of 1 lasts 50 steps, and the step counts below are chosen around that.
class triggers : public spell_world {
protected:
    // Hands over the trigger without stepping, so nothing has begun when this returns. The shared
    // pointer lets a test look at a trigger that the unit has already dropped.
    template <class T>
    std::shared_ptr<T> put(unit& u, float time, float effect = 1) {
        auto st = std::make_shared<T>();
        st->time = time;
        st->effect = effect;
        u.startSpell(st);
        return st;
    }
    // Poison is a fireSpell under a custom name, and that name is the key in the damage and kill
    // records and in shownEffects. The effect stays at its default unless the caller changes it
    // before the next step.
    std::shared_ptr<fireSpell> poison_on(unit& u, float time) {
        auto st = std::make_shared<fireSpell>();
        st->_customName = "poison";
        st->time = time;
        u.startSpell(st);
        return st;
    }
};

// Runs once with a shorter time than the running 3 s and once with a longer one. The time is
// replaced, not added or kept at the larger value, and the newcomer adds no second colour layer.
TEST_F(triggers, a_second_trigger_of_a_name_only_hands_its_time_to_the_running_one) {
    for (float second : {1.0f, 6.0f}) {
        auto& u = box_unit({0, -4});
        auto first = put<freezeSpell>(u, 3);
        steps(1);
        auto later = put<freezeSpell>(u, second);
        steps(1);
        EXPECT_TRUE(later->isCancel());
        ASSERT_EQ(u.spellTriggers.size(), 1u) << second;
        EXPECT_EQ(u.spellTriggers[0], first);
        EXPECT_FLOAT_EQ(first->time, second) << "even when shorter";
        EXPECT_EQ(u.coloringLayers.size(), 1u);
    }
    // One renewal for each of the two rounds of the loop.
    EXPECT_EQ(spell_record::triggers_renewed(), 2);
}

TEST_F(triggers, a_unit_without_fighting_numbers_cannot_be_frozen) {
    auto& u = box_unit<unit>({0, -4});
    auto st = put<freezeSpell>(u, 2);
    steps(1);
    EXPECT_TRUE(st->isCancel());
    EXPECT_TRUE(u.spellTriggers.empty());
    EXPECT_TRUE(u.coloringLayers.empty());
    EXPECT_EQ(spell_record::triggers_cancelled(), 1);
}

TEST_F(triggers, a_freeze_stops_the_unit_thaws_it_linearly_and_keeps_the_last_factors) {
    auto& u = box_unit({0, -4});
    put<freezeSpell>(u, 1);
    steps(1);
    EXPECT_FLOAT_EQ(u[unit_prop::speed], 0) << "the first update stands it still";
    EXPECT_FLOAT_EQ(u[unit_prop::reload], 0);
    // Half of the 1 s freeze is now gone, so the factor has climbed from 0 to 0.5.
    steps(25);
    EXPECT_NEAR(u[unit_prop::speed], 0.5f, 1e-3);
    EXPECT_NEAR(body_colour(u).r, 1 - freeze_colour.a / 2, 0.02f) << "half the tint is left";
    steps(40);
    EXPECT_TRUE(u.spellTriggers.empty());
    // The last update runs with 0.02 s left and writes 1 - 0.02 = 0.98. Ending the trigger takes
    // the tint away but does not write the factors again, so they stay there.
    EXPECT_NEAR(u[unit_prop::speed], 0.98f, 1e-3) << "just below full speed";
    EXPECT_NEAR(u[unit_prop::reload], 0.98f, 1e-3);
    EXPECT_TRUE(u.coloringLayers.empty());
    EXPECT_EQ(body_colour(u), (engine::color{1, 1, 1, 1}));
}

// The thaw is measured against the time the freeze began with. After renewal about 3 s are left of
// an original 1 s, and an unlimited 1 - 3/1 would give a speed of -2; the factor has to stop at 0.
TEST_F(triggers, a_freeze_renewed_for_longer_than_it_began_never_turns_the_unit_backwards) {
    auto& u = box_unit({0, -4});
    put<freezeSpell>(u, 1);
    steps(10);
    put<freezeSpell>(u, 3);
    steps(5);
    EXPECT_FLOAT_EQ(u[unit_prop::speed], 0);
}

TEST_F(triggers, poison_deals_the_integral_of_its_time_and_keeps_its_full_colour) {
    auto& u = box_unit({0, -4});
    poison_on(u, 3);
    steps(2);
    ASSERT_EQ(u.coloringLayers.size(), 1u);
    EXPECT_EQ(u.coloringLayers[0], poison_colour);
    // 152 steps in all, just past the 150 that 3 s take. Damage falls in step with the time left,
    // so the total is about 3 * 3 / 2 = 4.5.
    steps(150);
    EXPECT_TRUE(u.spellTriggers.empty());
    EXPECT_NEAR(damage_taken(u), 4.5f, 0.1f);
    EXPECT_NEAR(spell_record::damage()["poison"], damage_taken(u), 1e-3);
    EXPECT_TRUE(u.coloringLayers.empty());
}

TEST_F(triggers, a_burn_fades_its_tint_as_it_cools_and_heating_raises_it_up_to_its_most) {
    auto& u = box_unit({0, -4});
    auto burn = std::make_shared<fireSpell>();
    burn->time = 0.3f;
    burn->maxTime = 2;
    burn->heatingFactor = 5;
    u.startSpell(burn);
    steps(1);
    burn->inSpell(0.02f);
    EXPECT_FLOAT_EQ(burn->time, 2) << "never past maxTime";
    // Fifty steps are 1 s, so about half of the 2 s remain and the tint should be near half its
    // alpha. The check reads the trigger's own time instead of assuming that number.
    steps(50);
    ASSERT_EQ(u.coloringLayers.size(), 1u);
    EXPECT_NEAR(u.coloringLayers[0].a, fire_colour.a * (burn->time / 2), 0.02f);
}

TEST_F(triggers, burn_and_freeze_blend_and_each_keeps_its_own_layer_when_the_other_ends) {
    auto& u = box_unit({0, -4});
    // Sits at index 0, ahead of both triggers' layers. When the freeze leaves the middle of the
    // list the burn's layer moves from index 2 to 1, so a trigger relying on its old position
    // would change or remove the wrong one.
    u.coloringLayers.push_back({0, 0, 0, 0.1f});  // the unit's own layer, owned by nobody
    put<freezeSpell>(u, 0.5f);
    auto burn = std::make_shared<fireSpell>();
    burn->time = 3;
    u.startSpell(burn);
    steps(2);
    ASSERT_EQ(u.coloringLayers.size(), 3u);
    steps(30);  // the freeze has ended and taken its own layer
    ASSERT_EQ(u.coloringLayers.size(), 2u);
    EXPECT_EQ(u.coloringLayers[0], (engine::color{0, 0, 0, 0.1f}));
    // Alpha is not compared, because a burn's tint fades with its time.
    EXPECT_EQ(u.coloringLayers[1].r, fire_colour.r);
    EXPECT_EQ(u.coloringLayers[1].g, fire_colour.g);
}

// 0.01 s is half a step. The trigger must still get its beginning and one damaging update before
// it is removed, and on two units within the same step.
TEST_F(triggers, a_trigger_shorter_than_a_step_begins_updates_and_ends_in_that_step) {
    auto& u = box_unit({0, -4});
    auto st = poison_on(u, 0.01f);
    auto other = poison_on(box_unit({3, -4}), 0.01f);
    steps(1);
    EXPECT_TRUE(st->hasBegin());
    EXPECT_GT(damage_taken(u), 0);
    EXPECT_TRUE(u.spellTriggers.empty());
    EXPECT_TRUE(u.coloringLayers.empty());
    EXPECT_TRUE(other->target()->spellTriggers.empty());
}

// Both run out after 25 steps, so two entries leave the unit's list during one pass over it;
// neither may be skipped because the other went.
TEST_F(triggers, two_triggers_ending_in_one_step_both_finish) {
    auto& u = box_unit({0, -4});
    poison_on(u, 0.5f);
    put<freezeSpell>(u, 0.5f);
    steps(2);
    EXPECT_EQ(u.coloringLayers.size(), 2u);
    steps(30);
    EXPECT_TRUE(u.spellTriggers.empty());
    EXPECT_TRUE(u.coloringLayers.empty());
}

TEST_F(triggers, a_lightning_strike_stuns_the_enemy_and_a_second_renews_the_stun) {
    auto& u = box_unit({0, -4});
    auto& em = u.owner().add_component<enemy_controller>();
    put<lightSpell>(u, 1);
    steps(1);
    EXPECT_GT(em.freezeFromSpell, 0.9f);
    // About 0.4 s of the stun pass here, leaving it well under 0.9. The next check can therefore
    // only succeed if the renewal reached the controller and not just the trigger.
    steps(20);
    put<lightSpell>(u, 1);
    steps(1);
    EXPECT_GT(em.freezeFromSpell, 0.9f) << "renewed although the second trigger was dropped";
    EXPECT_EQ(u.spellTriggers.size(), 1u);
    steps(60);
    EXPECT_TRUE(u.spellTriggers.empty());
    EXPECT_EQ(em.freezeFromSpell, 0);
}

TEST_F(triggers, a_stun_on_a_unit_without_an_enemy_controller_only_shows_its_effect) {
    auto& castle = box_unit<unit>({0, -4});
    put<lightSpell>(castle, 1);
    steps(2);
    EXPECT_EQ(castle.spellTriggers.size(), 1u);
    EXPECT_EQ(castle.current_health, 1);
}

TEST_F(triggers,
       the_shown_effect_sits_on_the_body_lives_as_long_as_the_trigger_and_hides_at_the_end) {
    assets.write("se/poison", {{"name", "se poison"},
                               {"components", json::array({{{"type", "particle_system"}}})}});
    auto& u = box_unit({0, -4});
    poison_on(u, 0.6f);
    steps(1);
    ASSERT_EQ(u.shownEffects.count("poison"), 1u);
    // Kept as a raw pointer and read again after the trigger has ended, so the effect object has
    // to be hidden then, not destroyed.
    engine::object* fx = u.shownEffects["poison"].get();
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->parent(), u.owner().child(0));
    // Both ends of the particle lifetime range are set to the trigger's 0.6 s.
    EXPECT_EQ(fx->get_component<engine::particle_system>()->start_lifetime,
              (engine::vec2{0.6f, 0.6f}));
    EXPECT_TRUE(fx->active_self());
    steps(40);
    EXPECT_FALSE(fx->active_self());

    // No such asset: no effect, and the trigger works all the same.
    auto& other = box_unit({3, -4});
    auto st = std::make_shared<lightSpell>();
    st->time = 0.1f;
    other.startSpell(st);
    steps(10);
    EXPECT_FALSE(other.shownEffects["light"]);
    EXPECT_TRUE(other.spellTriggers.empty());
}

TEST_F(triggers, a_killed_units_triggers_stop_and_its_tint_stays) {
    auto& u = box_unit({0, -4}, engine::physics_layers::enemy, 1);
    poison_on(u, 3)->effect = 10;
    steps(20);
    ASSERT_TRUE(u.is_killed);
    EXPECT_EQ(spell_record::kills()["poison"], 1);
    EXPECT_EQ(spell_record::spell_only_kills()["poison"], 1);
    auto left = u.spellTriggers;
    // Four seconds, longer than the poison's 3 s. A trigger still being updated would have ended
    // and left the list by now, so an unchanged list shows that death stopped it.
    steps(200);
    EXPECT_EQ(u.spellTriggers, left);
    EXPECT_EQ(u.coloringLayers.size(), 1u);
    EXPECT_NE(body_colour(u), (engine::color{1, 1, 1, 1}));
}

TEST_F(triggers, with_colour_changes_off_the_fading_tint_is_computed_but_not_painted) {
    // This switch is global and is put back by hand on the last line. The checks between are
    // EXPECTs, which do not leave the function, so a failed one still lets the switch be restored.
    perom::enable_changeColorOverTime() = false;
    auto& u = box_unit({0, -4});
    put<freezeSpell>(u, 1);
    steps(1);
    engine::color first = body_colour(u);
    steps(20);
    EXPECT_EQ(body_colour(u), first);
    // The layer's alpha goes on falling while the body keeps the colour it was given at the start.
    EXPECT_LT(u.coloringLayers[0].a, freeze_colour.a);
    perom::enable_changeColorOverTime() = true;
}

}  // namespace
