// The enemies' weapons: the sword's strike and its falling blade, the spear, rock and bomb
// throws with what they hurt, the catapult's rock seat, and the small burn.
#include <gtest/gtest.h>

#include "contracts/info.hpp"
#include "enemy_weapons_fixture.hpp"
#include "engine/physics/point_effector.hpp"
#include "engine/physics/rigidbody.hpp"
#include "units/catapult.hpp"
#include "units/fading.hpp"
#include "units/trigger.hpp"
#include "weapons/bomb.hpp"
#include "weapons/bomb_reloader.hpp"
#include "weapons/fire_effect_mini.hpp"
#include "weapons/meta_pivot.hpp"
#include "weapons/rock.hpp"
#include "weapons/rock_reloader.hpp"
#include "weapons/spear_reloader.hpp"
#include "weapons/sword.hpp"

using namespace game;
using namespace weapons_test;

namespace {

// Runs each weapon through its real cycle in a fighting world: armed<T>() gives a unit its weapon,
// attack() strikes or throws, and kill() makes the owner drop it. Damage is read from blocks
// placed as targets and sounds from play counts. Some tests let physics produce the contact, while
// others fill in a trigger's collider and counter by hand and call trigger() directly, which
// checks one contact without any flight.
class enemy_weapons : public enemy_weapons_world {
protected:
    // The base class has to build the world before the fight can be started in it.
    void SetUp() override {
        enemy_weapons_world::SetUp();
        start_fighting();
    }
    // Walls of the player's team 3 units to either side of x.
    std::pair<unit*, unit*> walls_around(float x) {
        // With a wall on both sides, a throw meets one whichever way it goes, so the tests need
        // not know the direction.
        return {&block({x - 3, -5}), &block({x + 3, -5})};
    }
    // Adds up both walls, so an exact match with the weapon's damage also shows that the second
    // wall was not hurt as well.
    float hurt(std::pair<unit*, unit*> w) const {
        return damage_taken(*w.first) + damage_taken(*w.second);
    }
    // Steps until `done` holds or `limit` steps have passed.
    template <class F>
    bool step_until(F done, int limit = 200) {
        // The condition is tested before each step, so one that already holds costs no time, and
        // once more after the last step. A limit of 0 still tests it once. The result is false if
        // it never held, which keeps a throw that misses from hanging the test.
        for (int k = 0; k < limit; ++k) {
            if (done()) return true;
            steps(1);
        }
        return done();
    }
};

TEST_F(enemy_weapons, the_sword_strikes_its_target_on_the_attack_with_the_damage_factor) {
    sword& s = armed<sword>({4, -5}, 1.5f);
    unit& castle = block({0, -5});
    s.target = &castle;
    s.attack();
    EXPECT_NEAR(damage_taken(castle), 1.5f, 1e-4);
    // The factor is read at the time of the strike: the second hit does 1.5 * 2 = 3, for a total
    // of 4.5, and the first stays as it was.
    s.unit->set_factor(unit_prop::damage, 2);
    s.attack();
    EXPECT_NEAR(damage_taken(castle), 1.5f + 3, 1e-4);
    EXPECT_EQ(plays("sword attack"), 2);  // the swing's mixer
}

TEST_F(enemy_weapons, a_sword_without_target_still_swings_and_a_dead_target_takes_nothing) {
    sword& s = armed<sword>({4, -5});
    s.attack();
    EXPECT_EQ(plays("sword attack"), 1);
    unit& gone = block({0, -5});
    gone.kill();
    // The target is set after its death, so attack() has to cope with a unit that is already dead;
    // the second sound shows that the swing still went through.
    s.target = &gone;
    s.attack();
    EXPECT_EQ(plays("sword attack"), 2);
}

TEST_F(enemy_weapons, the_blade_hangs_on_the_hand_on_two_layers_above_its_unit) {
    sword& s = armed<sword>({4, -5});
    engine::object* blade = s.created.get();
    ASSERT_NE(blade, nullptr);
    EXPECT_EQ(blade->parent(), s.unit->hand1());
    // The unit and the sword both refer to the same blade object, so replacing the blade means
    // updating both.
    EXPECT_EQ(s.unit->weabon_created_object.get(), blade);
    EXPECT_EQ(blade->layer(), engine::physics_layers::enemy + 2);
    ASSERT_TRUE(s.trigger_sender);
    // The blade's contacts are reported to the sword itself, which is how they end up in
    // sword::trigger().
    EXPECT_EQ(s.trigger_sender->reciever.get(), &s);
}

TEST_F(enemy_weapons, a_preset_blade_is_copied_onto_the_hand_and_the_pattern_removed) {
    game::man& m = stickman({4, -5}, engine::physics_layers::enemy);
    engine::object& axe = scene->create("axe", &m.owner());
    axe.add_component<meta_pivot>().m_localRot = -70;
    engine::object& edge = scene->create("edge", &axe);
    // The collider and trigger sit on a child of the axe, so the sword has to search below the
    // blade's root to find them.
    edge.add_component<engine::box_collider>();
    edge.add_component<game::trigger>();
    // A handle turns empty when its object is destroyed, so it can show that the original axe is
    // gone while s.created points to the copy.
    engine::handle<engine::object> pattern(&axe);
    sword& s = m.owner().add_component<sword>();
    // Must be set before the first frame, because that is when the sword takes up its blade: it
    // uses a preset one as the pattern for its copy.
    s.created = &axe;
    frames(1);
    EXPECT_FALSE(pattern);
    ASSERT_TRUE(s.created);
    EXPECT_EQ(s.created->name(), "axe");
    EXPECT_EQ(s.created->parent(), m.hand1());
    EXPECT_EQ(s.trigger_collider->owner().name(), "edge");
}

TEST_F(enemy_weapons, the_blade_trigger_lands_one_hit_on_the_nearest_unit_then_switches_off) {
    sword& s = armed<sword>({4, -5}, 2);
    unit& hit = block({0, -5}, "box");
    engine::collider* other = hit.owner().get_component_in_children<engine::collider>();
    game::trigger& t = *s.trigger_sender;
    // Opens the blade's collider by hand; the next lines fill in the trigger as a real contact
    // would.
    s.trigger_collider->set_enabled(true);
    t.collider = other;
    t.counter = 1;
    s.trigger(t);
    EXPECT_NEAR(damage_taken(hit), 2, 1e-4);
    // Switching the collider off is what limits a swing to one hit. The trigger's counter and
    // collider are cleared as well, so the old contact cannot be handled again.
    EXPECT_FALSE(s.trigger_collider->enabled());
    EXPECT_EQ(t.counter, 0);
    EXPECT_FALSE(t.collider);
    s.trigger(t);  // a contact without a collider only resets
    EXPECT_NEAR(damage_taken(hit), 2, 1e-4);
}

TEST_F(enemy_weapons, a_dying_swordsman_drops_a_solid_blade_that_meets_only_the_ground) {
    sword& s = armed<sword>({4, -5});
    engine::object* blade = s.created.get();
    s.unit->kill();
    EXPECT_EQ(blade->parent(), nullptr);
    EXPECT_TRUE(s.created_rb->is_dynamic());
    EXPECT_TRUE(s.created_rb->simulated());
    // The drop swaps the blade's two mixers: the one used for hits goes silent and the second one
    // takes over for the fall.
    EXPECT_EQ(s.trigger_sender->effect_mixer.mode, mixer_mode::disabled);
    EXPECT_EQ(s.trigger_sender->effect_mixer2.mode, mixer_mode::all);
    // The blade can have several colliders on child objects, and each must change layer, be
    // enabled and turn solid. One left behind as a trigger would not hold the blade up on the
    // ground.
    for (auto* c : blade->get_components_in_children<engine::collider>(true)) {
        EXPECT_EQ(c->owner().layer(), info::out_not_self());
        EXPECT_TRUE(c->enabled());
        EXPECT_FALSE(c->is_trigger());
    }
}

TEST_F(enemy_weapons, a_thrown_spear_flies_and_wounds_what_it_strikes) {
    spear_reloader& r = armed<spear_reloader>({4, -5}, 1.5f);
    ASSERT_TRUE(r.loaded);
    // Taken before the throw, because attack() empties loaded and the spear could not be reached
    // through it afterwards.
    arrow* spear = r.loaded.get();
    EXPECT_EQ(r.unit->weabon_created_object.get(), &spear->owner());
    EXPECT_EQ(spear->owner().layer(), engine::physics_layers::enemy_projectile);
    auto w = walls_around(4);
    r.attack();
    EXPECT_FALSE(r.loaded);
    EXPECT_EQ(plays("spear attack"), 1);
    EXPECT_TRUE(spear->rbs[0]->simulated());
    EXPECT_TRUE(step_until([&] { return hurt(w) > 0; }));
    // Exactly one wall is wounded, for the full 1.5; a spear that hurt both would give 3.
    EXPECT_NEAR(hurt(w), 1.5f, 1e-4);
    r.attack();  // nothing held: nothing happens
    EXPECT_EQ(plays("spear attack"), 1);
}

TEST_F(enemy_weapons, a_dying_spearman_drops_his_spear_without_a_sound) {
    spear_reloader& r = armed<spear_reloader>({4, -5});
    arrow* spear = r.loaded.get();
    // The starting height is kept to prove a real fall: the body must be simulated and lower after
    // 20 steps, and the missing attack sound tells the drop from a throw.
    const float y = spear->rbs[0]->owner().position().y;
    r.unit->kill();
    steps(20);
    EXPECT_EQ(plays("spear attack"), 0);
    EXPECT_TRUE(spear->rbs[0]->simulated());
    EXPECT_LT(spear->rbs[0]->owner().position().y, y);
}

TEST_F(enemy_weapons, a_rock_touching_something_in_the_hand_hurts_nothing) {
    rock_reloader& r = armed<rock_reloader>({4, -5});
    ASSERT_TRUE(r.loaded);
    rock& held = *r.loaded;
    EXPECT_EQ(held.owner().layer(), engine::physics_layers::enemy);
    unit& near = block({0, -5}, "box");
    game::trigger& t = *held.owner().get_component<game::trigger>();
    t.collider = near.owner().get_component_in_children<engine::collider>();
    t.counter = 1;
    // Until the rock is thrown, a contact does no damage but still clears the counter, so touches
    // in the hand do not pile up towards the trigger's limit.
    held.trigger(t);
    EXPECT_NEAR(damage_taken(near), 0, 1e-4);
    EXPECT_EQ(t.counter, 0);
    EXPECT_FALSE(held.throwed);
}

TEST_F(enemy_weapons, a_thrown_rock_hurts_the_first_unit_only_and_fades_out) {
    rock_reloader& r = armed<rock_reloader>({4, -5}, 2);
    rock& thrown = *r.loaded;
    engine::handle<engine::object> obj(&thrown.owner());
    auto w = walls_around(4);
    r.attack();
    EXPECT_EQ(plays("rock throw"), 1);
    EXPECT_TRUE(thrown.throwed);
    EXPECT_EQ(thrown.owner().layer(), engine::physics_layers::enemy_projectile);
    EXPECT_TRUE(step_until([&] { return hurt(w) > 0; }));
    EXPECT_NEAR(hurt(w), 2, 1e-4);
    // The first hit moves the rock to another layer. The repeated report below must leave the
    // total at 2, even though the rock still exists and its trigger can still be called.
    EXPECT_EQ(thrown.owner().layer(), info::out_not_self());
    // A second contact report changes nothing.
    game::trigger& t = *thrown.owner().get_component<game::trigger>();
    t.collider = w.first->owner().get_component_in_children<engine::collider>();
    thrown.trigger(t);
    EXPECT_NEAR(hurt(w), 2, 1e-4);
    // Brackets the rock's end: it is still there 3.3 s after the hit and gone by 3.8 s, so
    // changing the fade time means changing both waits.
    seconds(3.3);
    EXPECT_TRUE(obj);
    seconds(0.5);
    EXPECT_FALSE(obj);
}

TEST_F(enemy_weapons, a_dying_giant_drops_his_rock_still_able_to_hurt) {
    rock_reloader& r = armed<rock_reloader>({4, -5}, 2);
    rock& held = *r.loaded;
    r.unit->kill();
    // Unlike a bomb, which loses its damage when its owner dies, the dropped rock counts as thrown
    // and keeps the full damage of 2.
    EXPECT_TRUE(held.throwed);
    EXPECT_NEAR(held.damage, 2, 1e-4);
    EXPECT_EQ(plays("rock throw"), 0);
    EXPECT_EQ(held.owner().parent(), nullptr);
}

TEST_F(enemy_weapons, a_thrown_bomb_explodes_on_contact_and_wounds_units_in_reach) {
    bomb_reloader& r = armed<bomb_reloader>({4, -5}, 3);
    ASSERT_TRUE(r.loaded);
    bomb* b = r.loaded.get();
    EXPECT_EQ(b->owner().layer(), engine::physics_layers::enemy + 4);
    // While held, the bomb's body is kinematic, so gravity does not pull it out of the hand.
    EXPECT_TRUE(r.created_rb->is_kinematic());
    EXPECT_NEAR(b->damage, 3, 1e-4);
    engine::handle<engine::object> obj(&b->owner());
    auto w = walls_around(4);
    unit& far = block({40, -5}, "box");
    r.attack();
    EXPECT_EQ(plays("bomb attack"), 1);
    EXPECT_FALSE(r.created);
    // The bomb's object is destroyed when it explodes, so the emptied handle marks the blast.
    EXPECT_TRUE(step_until([&] { return !obj; }));
    EXPECT_GT(hurt(w), 0);
    // Blast damage is checked as a range, not a fixed value: something is hurt, but both walls
    // together take no more than the bomb's 3. The block at x = 40 is out of reach and takes
    // nothing.
    EXPECT_LE(hurt(w), 3 + 1e-4);
    EXPECT_NEAR(damage_taken(far), 0, 1e-4);
}

TEST_F(enemy_weapons, a_held_bomb_ignores_contacts_and_a_dying_bomber_drops_it_harmless) {
    bomb_reloader& r = armed<bomb_reloader>({4, -5}, 3);
    bomb* b = r.loaded.get();
    game::trigger& t = *b->owner().get_component<game::trigger>();
    // In the hand the trigger reports to the reloader and not to the bomb, which is why the act()
    // below does not set it off. Dropping the bomb hands the reports over to it, with its damage
    // already at 0.
    EXPECT_EQ(t.reciever.get(), &r);
    t.act();
    EXPECT_FALSE(b->exploded());
    r.unit->kill();
    EXPECT_NEAR(b->damage, 0, 1e-4);
    EXPECT_EQ(t.reciever.get(), b);  // once loose, its contacts set it off
    EXPECT_EQ(plays("bomb attack"), 0);
}

TEST_F(enemy_weapons, a_bomb_in_flight_keeps_its_damage_when_the_bomber_dies) {
    // Starts at y = 5, well above the height used for the ground tests, and no steps are run, so
    // the bomb is still loose and whole when its owner dies.
    bomb_reloader& r = armed<bomb_reloader>({4, 5}, 3);
    bomb* b = r.loaded.get();
    r.attack();
    // The throw has already made the reloader let go of the bomb, so the death must not disarm it
    // the way it does a held one.
    r.unit->kill();
    EXPECT_NEAR(b->damage, 3, 1e-4);
}

TEST_F(enemy_weapons, a_bomb_touching_a_nex_object_does_not_explode) {
    bomb_reloader& r = armed<bomb_reloader>({4, 5}, 3);
    bomb* b = r.loaded.get();
    r.attack();
    game::trigger& t = *b->owner().get_component<game::trigger>();
    // The "#nex" in the object's name is what makes the bomb ignore it. The contact is still used
    // up, with the counter back at 0, and the next one with a plain crate explodes the same bomb.
    engine::object& nex = scene->create("cloud #nex");
    t.collider = &nex.add_component<engine::box_collider>();
    t.counter = 1;
    b->trigger(t);
    EXPECT_FALSE(b->exploded());
    EXPECT_EQ(t.counter, 0);
    engine::object& other = scene->create("crate");
    t.collider = &other.add_component<engine::box_collider>();
    b->trigger(t);
    EXPECT_TRUE(b->exploded());
}

TEST_F(enemy_weapons, the_blast_force_field_goes_two_fixed_steps_after_the_bomb) {
    bomb_reloader& r = armed<bomb_reloader>({4, 5}, 3);
    bomb* b = r.loaded.get();
    r.attack();
    b->explode();
    engine::point_effector* field = nullptr;
    // The blast is a root object of its own, found here by name, so its force field can outlive
    // the bomb.
    for (auto& root : scene->roots())
        if (root->name() == "bomb_blast")
            field = root->get_component_in_children<engine::point_effector>();
    ASSERT_NE(field, nullptr);
    engine::handle<engine::point_effector> h(field);
    // The field must survive the first fixed step, so that physics has a chance to push bodies,
    // and be gone after the third. Removing it along with the bomb would leave the blast without a
    // push.
    steps(1);
    EXPECT_TRUE(h);
    steps(2);
    EXPECT_FALSE(h);
}

TEST_F(enemy_weapons, the_catapult_rock_sits_on_the_seat_and_is_not_loaded_at_start) {
    engine::object& machine = scene->create("machine");
    machine.set_layer(engine::physics_layers::enemy);
    machine.set_position(engine::vec2{4, -5});
    auto& u = machine.add_component<catapult>();
    engine::object& seat = scene->create("seat", &machine);
    seat.set_local_position(engine::vec2{0, 2});
    // The seat and damage belong to the catapult and are set before the first frame; the reloader
    // takes both from there, with the seat in place of a hand.
    u.spawn = &seat;
    u.damage = 3;
    auto& r = machine.add_component<rock_reloader_cata>();
    frames(1);
    // Here loading waits for an explicit load(), unlike the hand-held rock, which is ready as soon
    // as its owner is armed.
    EXPECT_FALSE(r.loaded);
    r.load();
    ASSERT_TRUE(r.loaded);
    EXPECT_EQ(r.loaded->owner().parent(), &seat);
    // The rock is on the projectile layer while still on the seat; a rock held in the hand changes
    // to it only when thrown.
    EXPECT_EQ(r.loaded->owner().layer(), engine::physics_layers::enemy_projectile);
    rock* held = r.loaded.get();
    r.attack();
    EXPECT_NEAR(held->damage, 3, 1e-4);
    EXPECT_EQ(held->owner().parent(), nullptr);
    EXPECT_EQ(plays("rock throw"), 1);
}

TEST_F(enemy_weapons, a_small_burn_wounds_for_its_time_then_switches_itself_off) {
    unit& burnt = block({0, -5}, "box");
    engine::object& o = scene->create("burn");
    auto& f = o.add_component<fire_effect_mini>();
    f.u = &burnt;
    f.damage = 5;
    f.timer = 0.2f;
    // 15 steps outlast the 0.2 s timer. The damage is a rate per second, so the total is 5 * 0.2 =
    // 1, and the extra steps must add nothing.
    steps(15);
    EXPECT_NEAR(damage_taken(burnt), 1, 1e-3);
    EXPECT_FALSE(f.enabled());
    // The timer ends at exactly 0 and not below, so the last step burns only for the time that was
    // left.
    EXPECT_EQ(f.timer, 0);
}

}  // namespace
