// The bow: its visual on the front hand, loading and the reload, the arrow count and the fan,
// the aiming pose, the release and its sound, the enemy-archer mode, and what a disabled or
// removed bow leaves behind.
#include <gtest/gtest.h>

#include <cmath>

#include "contracts/data.hpp"
#include "contracts/info.hpp"
#include "engine/core/layers.hpp"
#include "engine/log/check.hpp"
#include "engine/log/log.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "shot_fixture.hpp"
#include "units/spell_record.hpp"

using namespace game;
using namespace weapons_test;

namespace {

// The usual course is guard_with_bow(), load(), when_man_aim() and attack(). Loading nocks arrows
// on the draw hand, aiming poses the arms and stores the pull, and the attack turns that pull into
// the arrows' speed.
class bows : public shot_world {
protected:
    void SetUp() override {
        shot_world::SetUp();
        start_shooting();
    }
};

// The line's points are in its own space, so the middle one, the part that is drawn, is brought
// into world space to be compared with the hand.
engine::vec2 string_middle(const bow& b) {
    return b.line->owner().transform_point(b.line->points[1]);
}

}  // namespace

TEST_F(bows, the_visual_hangs_on_the_front_hand_on_the_projectile_layer) {
    bow& b = guard_with_bow();
    ASSERT_TRUE(b.created);
    EXPECT_EQ(b.created->name(), "bow");
    EXPECT_EQ(b.created->parent(), guard->hand1());
    EXPECT_EQ(b.created->layer(), engine::physics_layers::player_projectile);
    EXPECT_EQ(guard->weabon_created_object.get(), b.created.get());
    ASSERT_TRUE(b.line);
    EXPECT_EQ(b.line->owner().name(), "string");
    EXPECT_EQ(b.man.get(), guard);

    // The type is part of the visual's name: none gives "bow", and "triple" gives "bow-triple".
    bow& triple = guard_with_bow("triple", {0, -5});
    EXPECT_EQ(triple.created->name(), "bow-triple");
}

// The count is not always one more than what was bought: without triple, 3 bought extras give 2
// arrows while 2 give 3 and 4 give 5. With triple the count starts at 3 and grows by one for each.
TEST_F(bows, bought_extra_arrows_become_the_arrow_count_the_bow_nocks) {
    struct row {
        bool triple;
        int bowExtra;
        int arrows;
    };
    const row rows[] = {{false, 0, 1}, {false, 1, 2}, {false, 2, 3}, {false, 3, 2},
                        {false, 4, 5}, {true, 0, 3},  {true, 1, 4},  {true, 2, 5}};
    float x = -20;
    for (const row& r : rows) {
        bow& b = guard_with_bow(r.triple ? "triple" : "", {x += 4, -5});
        if (r.triple) b.extra = 1;
        b.add_bowExtra(r.bowExtra);
        EXPECT_EQ(b.arrow_count(), r.arrows) << r.triple << " " << r.bowExtra;
        // A bow's first load does not wait for the reload, so the arrows can be counted right
        // away.
        b.load();
        EXPECT_EQ(nocked(b).size(), static_cast<std::size_t>(r.arrows))
            << r.triple << " " << r.bowExtra;
    }
}

TEST_F(bows, the_arrows_fan_out_by_the_triple_angle_and_an_odd_one_is_left_at_the_top) {
    bow& b = guard_with_bow("triple");
    b.extra = 1;
    b.load();
    // The arrows turn onto their fan angles over half a second, so the angles are read a little
    // after that.
    seconds(0.6);
    auto arrows = nocked(b);
    ASSERT_EQ(arrows.size(), 3u);
    const float base = 180;  // the arrow lies along the draw hand, pointing away from it
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(arrows[static_cast<std::size_t>(k)]->owner().parent(), guard->hand2());
        // With k from 0 to 2 the angles are 170, 180 and 190.
        EXPECT_FLOAT_EQ(arrows[static_cast<std::size_t>(k)]->owner().local_rotation(),
                        base + 10.0f * (k - 1));
        EXPECT_EQ(arrows[static_cast<std::size_t>(k)]->ability, "triple");
    }
    bow& two = guard_with_bow("triple", {0, -5});
    two.extra = 1;
    // Takes one arrow off the three. The remaining two keep the first places of the fan, 170 and
    // 180, and are not centred anew.
    two.minusExatra = 1;
    two.load();
    seconds(0.6);
    arrows = nocked(two);
    ASSERT_EQ(arrows.size(), 2u);
    EXPECT_FLOAT_EQ(arrows[0]->owner().local_rotation(), base - 10);
    EXPECT_FLOAT_EQ(arrows[1]->owner().local_rotation(), base);
}

TEST_F(bows, loading_waits_for_the_reload_and_the_first_load_is_at_once) {
    bow& b = guard_with_bow();
    guard->reload = 0.5f;
    // A progress of 1 or more means the bow may be loaded, not that it is. Before the first load
    // it is already there.
    EXPECT_GE(b.loading_progress(), 1);
    EXPECT_FALSE(b.loaded());
    b.load();
    EXPECT_TRUE(b.loaded());
    EXPECT_NEAR(b.loading_progress(), 0, 1e-6);
    b.attack();
    float timer = b.reloading_timer;
    // A quarter of a second is half of the 0.5 s reload. With the 0.27 s further down, 0.52 s have
    // passed and the bow is ready again.
    seconds(0.25);
    EXPECT_NEAR(b.loading_progress(), 0.5f, 0.05f);
    b.load();  // too early: nothing changes
    EXPECT_FALSE(b.loaded());
    // A load that comes too early must not restart the timer, or asking again and again would put
    // the reload off for ever.
    EXPECT_FLOAT_EQ(b.reloading_timer, timer);
    seconds(0.27);
    EXPECT_GE(b.loading_progress(), 1);
    b.load();
    EXPECT_TRUE(b.loaded());
}

TEST_F(bows, without_a_stickman_the_bow_never_loads) {
    engine::object& o = scene->create("post");
    bow& b = o.add_component<bow>();
    frames(1);
    // With no stickman to hold it, the progress stays at 0, so load() finds the bow not ready.
    EXPECT_FLOAT_EQ(b.loading_progress(), 0);
    b.load();
    EXPECT_FALSE(b.loaded());
}

TEST_F(bows, the_prepared_arrows_carry_the_shooters_damage_config_and_layer) {
    engine::log::capture quiet;  // the fire spell is not among the test assets
    bow& b = guard_with_bow("fire");
    guard->damage = 3;
    guard->set_factor(unit_prop::damage, 2);
    guard->subPlayerBowConfig = std::make_shared<bowConfig>();
    b.load();
    arrow& a = *nocked(b)[0];
    // The arrow takes the guard's damage times its damage factor, 3 x 2, at the time of loading.
    EXPECT_FLOAT_EQ(a.damage, 6);
    EXPECT_EQ(a.ability, "fire");
    EXPECT_EQ(a.subBowConfig, guard->subPlayerBowConfig);
    EXPECT_EQ(a.owner().layer(), engine::physics_layers::player_projectile);
    EXPECT_EQ(a.abilityLayer, engine::physics_layers::player);
    EXPECT_EQ(guard->weabon_created_object.get(), b.created.get());
}

TEST_F(bows, aiming_poses_the_arms_head_and_string) {
    bow& b = guard_with_bow();
    b.load();
    // The rest position is remembered by the bow and is the point the pull is measured from, so
    // repeated aiming does not move the arm further and further.
    engine::vec3 rest = b._arm2OriginPos;
    EXPECT_EQ(rest, guard->arm2()->local_position());  // taken as the bow was set up
    b.when_man_aim(90 + 30, 0.5f);
    b.when_man_aim(90 + 30, 0.5f);  // the draw arm follows the bow arm as it stood
    // An aim of 90 is level and 120 is 30 degrees above it. The bow arm takes the whole aim, the
    // front hand turns back by 30 / 2.5 = 12 degrees, and the head follows by 22.5.
    EXPECT_FLOAT_EQ(guard->arm1()->local_rotation(), 120);
    EXPECT_NEAR(guard->arm2()->local_rotation(), 120, 1e-3);
    EXPECT_FLOAT_EQ(guard->hand1()->local_rotation(), 30 / -2.5f);
    EXPECT_FLOAT_EQ(guard->head()->local_rotation(), 22.5f);
    // The draw arm is pulled back along itself by max_arm_pull x pull.
    engine::vec3 drawn = guard->arm2()->local_position();
    // Half a pull moves the arm 0.4, so the full reach is 0.8.
    engine::vec2 back = engine::rotate({0, 1}, 120) * 0.4f;
    EXPECT_NEAR(drawn.x, rest.x + back.x, 1e-4);
    EXPECT_NEAR(drawn.y, rest.y + back.y, 1e-4);
    EXPECT_FLOAT_EQ(b.current_pull, 0.5f);
    engine::vec2 hand = guard->hand2()->position().xy();
    EXPECT_NEAR(string_middle(b).x, hand.x, 1e-4);
    EXPECT_NEAR(string_middle(b).y, hand.y, 1e-4);
    // The centre arrow points along the aim.
    engine::vec2 forward = nocked(b)[0]->owner().world_matrix().direction({0, 1}).normalized();
    // In world space the arrow points at the aim less 90: 120 gives 30 degrees above level.
    EXPECT_NEAR(engine::angle_of(forward), 30, 1e-3);
}

// Aims are held between 0 and 180, so -40 poses like 0 and 200 like 180, with the head turned by
// 25 degrees at most either way.
TEST_F(bows, aims_past_the_ends_pose_as_the_ends_and_a_long_pull_draws_no_further) {
    bow& b = guard_with_bow();
    b.load();
    struct row {
        float angle, pull;
        float arm1, head;
    };
    const row rows[] = {{-40, 1, 0, -25}, {0, 1, 0, -25}, {200, 1, 180, 25}, {180, 1, 180, 25}};
    for (const row& r : rows) {
        b.when_man_aim(r.angle, r.pull);
        EXPECT_FLOAT_EQ(guard->arm1()->local_rotation(), r.arm1) << r.angle;
        EXPECT_FLOAT_EQ(guard->head()->local_rotation(), r.head) << r.angle;
    }
    // Aimed twice, since the draw arm follows the bow arm as it stood at the call before; after
    // the second call the pose has settled.
    b.when_man_aim(90, 1);
    b.when_man_aim(90, 1);
    engine::vec3 full = guard->arm2()->local_position();
    b.when_man_aim(90, 1.7f);
    EXPECT_EQ(guard->arm2()->local_position(), full);
    EXPECT_FLOAT_EQ(b.current_pull, 1.7f);  // but the shot takes the whole pull
}

TEST_F(bows, a_release_throws_every_arrow_with_the_pull_and_plays_the_shot_once) {
    bow& b = guard_with_bow("triple");
    b.extra = 1;
    data::player() = guard;
    // The record may hold arrows from earlier shots, so the difference is checked and not the
    // total.
    int loosed_before = spell_record::player_arrows();
    b.load();
    seconds(0.6);
    b.when_man_aim(90, 0.5f);
    // Taken before the attack, which leaves nothing nocked to ask for afterwards.
    auto arrows = nocked(b);
    b.attack();
    EXPECT_FALSE(b.loaded());
    EXPECT_FLOAT_EQ(b.current_pull, 0);
    EXPECT_EQ(plays("bow attack"), 1);
    EXPECT_EQ(spell_record::player_arrows() - loosed_before, 3);
    EXPECT_EQ(b.line->points[1], (engine::vec2{0, 0}));
    steps(1);
    for (arrow* a : arrows) {
        EXPECT_EQ(a->owner().parent(), nullptr);
        // Shaft and head are let go as separate bodies at the top level of the scene, both
        // simulated from now on.
        for (auto& rb : a->rbs) {
            EXPECT_TRUE(rb->simulated());
            EXPECT_EQ(rb->owner().parent(), nullptr);
        }
        // The velocity of the arrow as a whole is the mean of its two bodies by weight, 0.7 for
        // the shaft and 0.3 for the head.
        engine::vec2 v = (a->rbs[0]->velocity() * 0.7f + a->rbs[1]->velocity() * 0.3f);
        engine::vec2 forward = a->rbs[1]->owner().world_matrix().direction({0, 1}).normalized();
        // A full pull gives a speed of 30, so half a pull gives 15. The tolerance leaves room for
        // the one step of gravity already run.
        EXPECT_NEAR(v.length(), 30 * 0.5f, 0.5f);
        EXPECT_NEAR(engine::delta_angle(engine::angle_of(v), engine::angle_of(forward)), 0, 1.5f);
    }
    // Cleared again so that no later test finds a guard of this scene as the player.
    data::player() = {};
}

TEST_F(bows, loosed_arrows_live_twenty_seconds_at_most) {
    // A shot straight up from high above the ground stays in the air that long.
    bow& b = guard_with_bow("", {0, 3000});
    b.load();
    arrow* a = nocked(b)[0];
    engine::handle<arrow> alive(a);
    engine::handle<engine::object> shaft(&a->rbs[0]->owner());
    // 180 is straight up, and 0.2 of a pull gives a speed of 6. Falling back from there covers
    // less than 2000 units in 20 seconds, so from 3000 the arrow is not stopped by the ground
    // first.
    b.when_man_aim(180, 0.2f);
    b.attack();
    seconds(19.9);
    EXPECT_TRUE(alive);
    seconds(0.2);
    EXPECT_FALSE(alive);
    EXPECT_FALSE(shaft);
}

TEST_F(bows, the_shot_sound_follows_the_type) {
    struct row {
        std::string type;
        std::vector<std::string> sounds;
    };
    const row rows[] = {{"", {"bow attack"}},
                        {"triple", {"bow attack"}},
                        {"fire", {"fire shoot"}},
                        {"twice", {"one", "two"}},
                        {"unheard", {"bow attack"}}};
    float x = -20;
    engine::log::capture cap;
    // A type the configuration lacks still shoots with the plain sound, but as a checked
    // programming error.
    static std::vector<std::string> failed;
    // The list is static so that the hook, which captures nothing, can reach it, and is therefore
    // emptied before use.
    failed.clear();
    const auto previous =
        engine::check::set_hook([](const std::string& m) { failed.push_back(m); });
    for (const row& r : rows) {
        bow& b = guard_with_bow(r.type, {x += 4, -5});
        b.load();
        b.when_man_aim(90, 1);
        counted_sound::plays().clear();  // earlier arrows land meanwhile
        b.attack();
        // Each sound is expected as often as the row lists it, so "twice" must play its two sounds
        // once each and nothing besides.
        std::map<std::string, int> expected;
        for (const auto& s : r.sounds) ++expected[s];
        EXPECT_EQ(counted_sound::plays(), expected) << r.type;
    }
    // Put back before the ASSERT, which may leave the test at once.
    engine::check::set_hook(previous);
    // Its arrow is refused when it is nocked, its sound when it is loosed.
    ASSERT_EQ(failed.size(), 2u);
    for (const std::string& m : failed)
        EXPECT_NE(m.find("unknown ability \"unheard\""), std::string::npos) << m;
    EXPECT_NE(failed[0].find("arrow.cpp"), std::string::npos) << failed[0];
    EXPECT_NE(failed[1].find("bow.cpp"), std::string::npos) << failed[1];
    // The types without a visual of their own still shoot; the loader said what is missing.
    EXPECT_TRUE(cap.contains("weabons/bow-twice"));
    EXPECT_TRUE(cap.contains("weabons/bow-unheard"));
}

TEST_F(bows, a_slack_release_drops_the_arrows_without_a_sound) {
    bow& b = guard_with_bow("", {-8, 5});
    b.load();
    arrow* a = nocked(b)[0];
    b.attack();  // never aimed: no pull
    EXPECT_EQ(plays("bow attack"), 0);
    steps(1);
    EXPECT_TRUE(a->rbs[0]->simulated());
    // No pull means no push at all, so the speed is that of gravity over one step of 0.02 s, about
    // 0.2.
    EXPECT_NEAR(a->rbs[0]->velocity().length(), 0.2f, 0.1f);  // one step of falling
}

TEST_F(bows, an_enemy_archer_looses_at_full_force_with_the_string_on_its_hand) {
    man& archer = stickman({10, -5}, engine::physics_layers::enemy);
    // The mirrored scale turns hands and arrow around as well, so this also shows that the shot
    // direction is right for a shooter facing left.
    archer.owner().set_local_scale(engine::vec2{-1, 1});  // facing left
    bow& b = archer.owner().add_component<bow>();
    // Set before the first frame, in which the bow makes its visual and gives it a layer.
    b.enemy_archer_behaviour = true;
    frames(1);
    EXPECT_EQ(b.created->layer(), engine::physics_layers::enemy_projectile);
    b.load();
    archer.arm2()->set_local_rotation(60);  // the animation moves the draw hand
    // For an enemy archer no aiming call moves the string; it follows the draw hand from frame to
    // frame as the animation moves it.
    frames(2);
    engine::vec2 hand = archer.hand2()->position().xy();
    EXPECT_NEAR(string_middle(b).x, hand.x, 1e-4);
    EXPECT_NEAR(string_middle(b).y, hand.y, 1e-4);
    arrow* a = nocked(b)[0];
    // Read before the attack, while the arrow still lies on the hand.
    engine::vec2 forward = a->rbs[1]->owner().world_matrix().direction({0, 1}).normalized();
    b.attack();
    steps(1);
    engine::vec2 v = a->rbs[0]->velocity() * 0.7f + a->rbs[1]->velocity() * 0.3f;
    // The full 30 although when_man_aim() was never called: an enemy archer's shot does not depend
    // on a pull, unlike the slack release above.
    EXPECT_NEAR(v.length(), 30, 0.5f);
    EXPECT_GT(dot(v.normalized(), forward), 0.99f);  // it flies the way it was drawn
    // Moving the hand once more after the shot tells a string at rest from one that just happens
    // to be where the hand was.
    archer.arm2()->set_local_rotation(0);
    frames(2);
    EXPECT_EQ(b.line->points[1], (engine::vec2{0, 0}));  // the follower stopped with the shot
}

TEST_F(bows, a_killed_archer_drops_the_bow_and_the_nocked_arrows) {
    bow& b = guard_with_bow();
    b.load();
    // The bow is drawn when the guard dies, so the silence below shows that the arrows are dropped
    // and not shot.
    b.when_man_aim(90, 0.8f);
    arrow* a = nocked(b)[0];
    engine::handle<engine::object> visual(b.created.get());
    guard->kill();
    // The visual is let go from the hand and falls as a body of its own, with its colliders moved
    // to the "out2" layer.
    EXPECT_EQ(visual->parent(), nullptr);
    EXPECT_TRUE(visual->get_component<engine::rigidbody>()->simulated());
    for (auto* c : visual->get_components_in_children<engine::collider>(true))
        EXPECT_EQ(c->owner().layer(), engine::layers::from_name("out2"));
    EXPECT_FALSE(b.loaded());
    EXPECT_TRUE(a->rbs[0]->simulated());
    EXPECT_EQ(plays("bow attack"), 0);
    EXPECT_EQ(b.line->points[1], (engine::vec2{0, 0}));
    // The fallen stickman takes it away after 5 seconds, before the bow's own 8.
    seconds(4.9);
    EXPECT_TRUE(visual);
    seconds(0.2);
    EXPECT_FALSE(visual);
}

TEST_F(bows, a_removed_bow_takes_its_visual_and_lets_the_nocked_arrows_fall) {
    bow& b = guard_with_bow("", {-8, 5});
    b.load();
    engine::handle<engine::object> visual(b.created.get());
    engine::handle<arrow> a(nocked(b)[0]);
    // Destroys the component alone; the guard stays. The visual goes with the bow, while the
    // nocked arrow stays in the scene and starts to fall.
    engine::destroy(b);
    frames(1);
    EXPECT_FALSE(visual);
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->rbs[0]->simulated());
    EXPECT_EQ(plays("bow attack"), 0);
}

TEST_F(bows, a_guard_removed_with_its_bow_drops_nothing) {
    bow& b = guard_with_bow();
    b.load();
    engine::handle<engine::object> visual(b.created.get());
    engine::handle<arrow> a(nocked(b)[0]);
    // Here the whole object goes, and the arrow on its hand goes with it instead of being let go
    // as when just the bow is removed.
    engine::destroy(guard->owner());
    frames(1);
    EXPECT_FALSE(visual);
    EXPECT_FALSE(a);
}

TEST_F(bows, the_flight_values_come_from_the_arrow_asset) {
    // Asked of the class and not of a bow, so the values can be had before any bow exists.
    bow::flight f = bow::arrow_flight();
    EXPECT_FLOAT_EQ(f.mass, 1);
    EXPECT_FLOAT_EQ(f.gravity_scale, 1);
    bow& b = guard_with_bow();
    guard->set_factor(unit_prop::shoot_force, 0.5f);
    // The full 30 times the guard's shoot_force factor of 0.5. As the arrow's mass is 1, the
    // impulse is also the speed a full pull gives.
    EXPECT_FLOAT_EQ(b.impulse_per_pull(), 15);
}
