// The arrow's hit rules: damage by where it struck, statistics, blockers, the ground,
// blood and sparks, spells by name, the impact sound once, strike pass-throughs, the fan
// turn and sticking with its timed removal.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>

#include "contracts/bow_config.hpp"
#include "contracts/feel.hpp"
#include "contracts/perom.hpp"
#include "engine/log/check.hpp"
#include "engine/log/log.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/sprite.hpp"
#include "game/king.hpp"
#include "shot_fixture.hpp"
#include "units/damage_markers.hpp"
#include "units/hit_sound.hpp"
#include "units/stuck_body.hpp"
#include "units/trigger.hpp"

using namespace game;
using namespace weapons_test;

namespace {

// Keeps the bodies that stuck in its object, as a castle brick does.
class body_log : public engine::behaviour, public stuck_body_receiver {
public:
    // Plain pointers, not owned; they are compared with the arrow's own bodies while the arrow is
    // alive.
    std::vector<engine::rigidbody*> bodies;
    void on_body_stuck(engine::rigidbody& body) override { bodies.push_back(&body); }
};

// Hears what spells are told.
class message_log : public engine::behaviour {
public:
    std::vector<std::string> names;
    std::vector<std::any> args;
    void on_message(std::string_view name, const std::any& arg) override {
        names.emplace_back(name);
        args.push_back(arg);
    }
};

// Most of these tests do not fly an arrow. They build one with make_arrow(), build something to
// hit with target(), and hand the arrow a contact through touch(), so the hit rules run without
// depending on flight or on where things stand.
class arrows : public shot_world {
protected:
    void SetUp() override {
        shot_world::SetUp();
        // The component registry outlives a single test, so the type is added once per process. It
        // must be known before an asset names it, as the zap spell does further down.
        static bool registered = false;
        if (!registered) {
            registered = true;
            engine::component_registry::get().add<message_log>("weapons_test_message_log");
        }
        start_shooting();
    }

    // Makes an arrow from its asset at the origin and prepares it for a hit. The scene owns it, so
    // the reference is good only until the arrow is destroyed, which a blocker does during the
    // touch itself.
    arrow& make_arrow(const std::string& ability = "",
                      int layer = engine::physics_layers::player_projectile, float damage = 2,
                      std::shared_ptr<bowConfig> bowc = nullptr) {
        engine::object& o = engine::instantiate(*engine::assets::load_prefab("weabons/arrow"),
                                                engine::vec2{0, 0}, 0);
        // The layer decides whose arrow it is: player_projectile counts for the player's
        // statistics, enemy_projectile does not.
        EXTENSIONS::changeLayer(&o, layer);
        auto* a = o.get_component<arrow>();
        a->prepare(damage, ability, layer, std::move(bowc));
        return *a;
    }

    // A unit of plenty of health at `at`, with colliders below it named by the path given
    // ("body", "head/shape", "shape2/head/shape", ...).
    unit& target(engine::vec2 at, const std::vector<std::string>& colliders = {"body"}) {
        engine::object& o = scene->create("target");
        o.set_position(at);
        o.set_layer(engine::physics_layers::enemy);
        for (const auto& path : colliders) {
            engine::object* parent = &o;
            std::size_t from = 0;
            // Walks the path one name at a time and makes what is missing. For "head/shape" the
            // first pass finds the slash at 4 and makes "head", then from becomes 5, and the
            // second pass finds no slash and makes "shape" below it. Parts already there are
            // reused, so paths with a common beginning share them.
            while (true) {
                auto cut = path.find('/', from);
                // Without a further slash the length is npos, which makes substr take the rest of
                // the path.
                std::string name = path.substr(from, cut == std::string::npos ? cut : cut - from);
                engine::object* next = parent->find_child(name);
                if (!next) {
                    next = &scene->create(name, parent);
                    next->set_layer(engine::physics_layers::enemy);
                }
                parent = next;
                if (cut == std::string::npos) break;
                from = cut + 1;
            }
            // The last part of the path alone gets a collider; the parts above it exist for their
            // names, which the damage rules read.
            parent->add_component<engine::box_collider>().set_size({0.4f, 0.4f});
        }
        auto& u = o.add_component<unit>();
        // Enough that the few points of damage dealt here never kill the unit, which would make it
        // ignore later hits.
        u.max_health = 100;
        return u;
    }

    // The path must be one that was given to target(), since the result of the search is not
    // checked for null.
    engine::collider& collider_at(unit& u, const std::string& path) {
        return *u.owner().find(path)->get_component<engine::collider>();
    }

    // One contact of the arrow's own trigger with a collider.
    void touch(arrow& a, engine::collider& c) {
        // The trigger sits on the object of the second body, the head of the arrow.
        trigger* t = a.rbs[1]->owner().get_component<trigger>();
        // act() takes no argument, so the collider has to be in place before it is called.
        t->collider = &c;
        t->act();
    }

    // Turns the health, a share from 0 to 1, back into points: 0.98 of 100 hit points means 2 were
    // taken.
    static float damage_taken(const unit& u) { return (1 - u.current_health) * u.max_health; }

    // Looks at the top level of the scene alone and skips objects already marked as destroyed, so
    // something parented to another object is not counted.
    int count_named(const std::string& name) const {
        int n = 0;
        for (auto& r : scene->roots()) n += r->name() == name && !r->destroyed();
        return n;
    }
};

}  // namespace

// The plain damage is 2. A head doubles it to 4, a part below "shape2" makes it 3, and the two
// together multiply to 6. A custom factor replaces these rules instead of joining them: 0.5 on a
// head gives 1, not 2, and no head shot.
TEST_F(arrows, where_it_strikes_decides_the_damage) {
    struct row {
        std::string collider;
        bool custom_half;
        float damage;
        bool head_shot;
    };
    const row rows[] = {
        {"body", false, 2, false},
        {"head/shape", false, 4, true},
        {"shape2/part/shape", false, 3, false},
        {"shape2/head/shape", false, 6, true},
        {"head/shape", true, 1, false},
    };
    for (const row& r : rows) {
        // The totals add up over a level, so they are cleared to let each row expect exactly one
        // hit.
        king::currentLevelStatics() = {};
        unit& u = target({3, 0}, {r.collider});
        if (r.custom_half)
            u.owner().find(r.collider)->add_component<custom_damage_factor>().factor = 0.5f;
        arrow& a = make_arrow();
        touch(a, collider_at(u, r.collider));
        EXPECT_NEAR(damage_taken(u), r.damage, 1e-4) << r.collider;
        EXPECT_EQ(u.wasLastHeadShot, r.head_shot) << r.collider;
        EXPECT_EQ(king::totalHitArrow(), 1) << r.collider;
        EXPECT_EQ(king::totalHeadShots(), r.head_shot ? 1 : 0) << r.collider;
        EXPECT_TRUE(a.stuck());
        // The arrow's head hangs on the struck part itself and not on the unit's root, so it moves
        // along with that part.
        EXPECT_EQ(a.rbs[1]->owner().parent(), u.owner().find(r.collider));
        // What the player is shown of the hit: the damage dealt and whether it was the head.
        std::vector<feel_note> notes;
        // Taking the notes in each row also leaves none behind for the next, which the size of 1
        // relies on.
        feel::take(notes);
        ASSERT_EQ(notes.size(), 1u) << r.collider;
        EXPECT_EQ(notes[0].what, feel_note::kind::hit);
        EXPECT_NEAR(notes[0].amount, r.damage, 1e-4) << r.collider;
        EXPECT_EQ(notes[0].head, r.head_shot) << r.collider;
    }
}

TEST_F(arrows, a_custom_factor_leaves_the_head_shot_flag_alone_and_a_body_hit_clears_it) {
    unit& u = target({3, 0}, {"body", "head/shape"});
    u.owner().find("head/shape")->add_component<custom_damage_factor>().factor = 0.5f;
    // Raised by hand, so that an unchanged flag can be told from one that was cleared.
    u.wasLastHeadShot = true;
    touch(make_arrow(), collider_at(u, "head/shape"));
    EXPECT_TRUE(u.wasLastHeadShot);
    touch(make_arrow(), collider_at(u, "body"));
    EXPECT_FALSE(u.wasLastHeadShot);
    // The head hit gives 2 x 0.5 = 1 through the custom factor, and the body hit the plain 2.
    EXPECT_NEAR(damage_taken(u), 1 + 2, 1e-4);
}

// The head still doubles the damage of an enemy arrow, 2 to 4; just the counting of hits and head
// shots is kept to the player's arrows.
TEST_F(arrows, an_enemy_arrow_wounds_but_changes_no_player_statistics) {
    king::currentLevelStatics() = {};
    unit& u = target({3, 0}, {"head/shape"});
    touch(make_arrow("", engine::physics_layers::enemy_projectile), collider_at(u, "head/shape"));
    EXPECT_NEAR(damage_taken(u), 4, 1e-4);
    EXPECT_EQ(king::totalHitArrow(), 0);
    EXPECT_EQ(king::totalHeadShots(), 0);
}

TEST_F(arrows, an_enemy_arrow_leaves_nothing_for_the_player_to_read) {
    // Clears notes left by earlier tests, or an empty list at the end would prove nothing.
    feel::reset();
    unit& u = target({3, 0}, {"head/shape"});
    touch(make_arrow("", engine::physics_layers::enemy_projectile), collider_at(u, "head/shape"));
    std::vector<feel_note> notes;
    feel::take(notes);
    EXPECT_TRUE(notes.empty());
}

// The contact is with the body in each row, so the "root" rows show that a sound set on the unit
// also serves the parts below it. With no hit_sound the plain sound is heard.
TEST_F(arrows, a_plain_arrow_sounds_like_what_it_struck) {
    struct row {
        const char* on;  // where the hit_sound sits: "" none, "root" or "body"
        const char* ability;
        const char* heard;
    };
    const row rows[] = {
        {"", "", "arrow_hit1"},
        {"root", "", "arrow flesh"},
        {"body", "", "arrow wood"},
        {"root", "fire", "fire ground"},  // an ability's own sound comes first
    };
    engine::log::capture quiet;  // no fire spell among the test assets
    for (const row& r : rows) {
        counted_sound::plays().clear();
        unit& u = target({3, 0}, {"body"});
        if (std::string(r.on) == "root") u.owner().add_component<hit_sound>().sound = "arrow flesh";
        if (std::string(r.on) == "body")
            u.owner().find("body")->add_component<hit_sound>().sound = "arrow wood";
        touch(make_arrow(r.ability), collider_at(u, "body"));
        // Comparing the whole map also fails on a sound that was played twice or played in
        // addition.
        EXPECT_EQ(counted_sound::plays(), (std::map<std::string, int>{{r.heard, 1}}))
            << r.on << " " << r.ability;
        // The struck unit is removed, and a frame run, before the next row puts its own at the
        // same place.
        engine::destroy(u.owner());
        frames(1);
    }
}

TEST_F(arrows, a_blocker_destroys_the_arrow_at_once_with_nothing_else) {
    unit& u = target({3, 0}, {"body"});
    u.owner().find("body")->add_component<destroy_projectile_when_collide>();
    arrow& a = make_arrow();
    // The arrow is destroyed inside touch(), so afterwards it may be asked about through a handle
    // but not through the reference.
    engine::handle<arrow> alive(&a);
    engine::handle<engine::object> head(&a.rbs[1]->owner());
    touch(a, collider_at(u, "body"));
    EXPECT_FALSE(alive);
    EXPECT_NEAR(damage_taken(u), 0, 1e-4);
    EXPECT_EQ(plays("arrow_hit1"), 0);
    EXPECT_EQ(count_named("hit"), 0);
    // The arrow component is gone at once, but its head is a separate object and goes with the
    // frame.
    frames(1);
    EXPECT_FALSE(head);
}

// With destroy_arrows off the arrow sticks and deals its usual 2 points, as on a part without the
// blocker.
TEST_F(arrows, a_blocker_that_lets_arrows_through_is_only_a_wall) {
    unit& u = target({3, 0}, {"body"});
    u.owner().find("body")->add_component<destroy_projectile_when_collide>().destroy_arrows = false;
    arrow& a = make_arrow();
    touch(a, collider_at(u, "body"));
    EXPECT_TRUE(a.stuck());
    EXPECT_NEAR(damage_taken(u), 2, 1e-4);
}

TEST_F(arrows, the_ground_takes_the_arrow_with_a_spark_and_shows_the_mask) {
    arrow& a = make_arrow();
    engine::object* ground = scene->find("#land");
    // The mask has to be hidden before the hit, or finding it active afterwards would say nothing.
    ASSERT_FALSE(a.headMask->active_self());
    touch(a, *ground->get_component<engine::collider>());
    EXPECT_TRUE(a.stuck());
    EXPECT_TRUE(a.headMask->active_self());
    // The shaft's object and the arrow's own object are both parented to the ground, so neither is
    // left behind at the top level.
    EXPECT_EQ(a.rbs[0]->owner().parent(), ground);
    EXPECT_EQ(a.owner().parent(), ground);
    EXPECT_EQ(count_named("hit"), 1);
    EXPECT_EQ(count_named("blood"), 0);
    EXPECT_EQ(plays("arrow_hit1"), 1);
    // Once stuck, the head is drawn on the "arrow_head" sorting layer.
    for (auto& s : a.headSpriteRenderer) EXPECT_EQ(s->sorting_layer, "arrow_head");
}

TEST_F(arrows, a_stickman_bleeds_against_the_flight_and_tells_the_part_it_was_struck) {
    man& m = stickman({3, -5}, engine::physics_layers::enemy);
    frames(1);
    engine::object* body_shape = m.body()->child(0);
    auto& bricklike = body_shape->add_component<body_log>();
    // A second log one level up shows that the notice goes to the struck part and does not climb
    // to its parents.
    auto& above = m.body()->add_component<body_log>();
    arrow& a = make_arrow();
    // An arrow points along its own up axis, so -90 degrees turns (0, 1) into (1, 0). The blood's
    // up axis must then be (-1, 0), back the way the arrow came.
    a.owner().set_rotation(-90);  // flying to the right
    touch(a, *body_shape->get_component<engine::collider>());
    EXPECT_EQ(count_named("blood"), 1);
    EXPECT_EQ(count_named("hit"), 0);
    engine::object* blood = scene->find("blood");
    engine::vec2 up = blood->world_matrix().direction({0, 1});
    EXPECT_NEAR(up.x, -1, 1e-4);
    // The blood starts at the arrow's head, not at the middle of the struck part.
    EXPECT_NEAR(blood->position().x, a.headSpriteRenderer[0]->owner().position().x, 1e-4);
    // Each of the arrow's bodies, to the struck part only.
    EXPECT_EQ(bricklike.bodies, (std::vector<engine::rigidbody*>{a.rbs[0].get(), a.rbs[1].get()}));
    EXPECT_TRUE(above.bodies.empty());
    EXPECT_FLOAT_EQ(m.current_health, 0);  // 2 damage of 2 health
}

TEST_F(arrows, the_impact_sound_follows_the_ability_and_plays_once) {
    engine::log::capture quiet;  // no spell assets for these abilities here
    unit& u = target({3, 0}, {"body"});
    touch(make_arrow("fire"), collider_at(u, "body"));
    EXPECT_EQ(plays("fire ground"), 1);
    EXPECT_EQ(plays("arrow_hit1"), 0);
    // Entries with no ground sound count as found: nothing plays, not even the plain sound.
    touch(make_arrow("twice"), collider_at(u, "body"));
    EXPECT_EQ(plays("arrow_hit1"), 0);
    touch(make_arrow(), collider_at(u, "body"));
    // The counts add up over the three hits, so this 1 belongs to the last arrow alone.
    EXPECT_EQ(plays("arrow_hit1"), 1);
}

// Six units are passed and the seventh stops the arrow. Each unit is wounded once, for 2 points,
// however often it is touched.
TEST_F(arrows, a_strike_arrow_passes_through_its_budget_and_sticks_in_the_next) {
    auto bowc = std::make_shared<bowConfig>();
    bowc->targetsCount = 2;
    arrow& a = make_arrow("strike", engine::physics_layers::player_projectile, 2, bowc);
    EXPECT_EQ(a.strikeMaxCount, 6);
    std::vector<unit*> units;
    // One unit more than the budget of 6, so that the last is met with no passes left.
    for (int k = 0; k < 7; ++k) units.push_back(&target({3.0f + k, 0}, {"body", "head/shape"}));
    for (int k = 0; k < 6; ++k) {
        touch(a, collider_at(*units[static_cast<std::size_t>(k)], "body"));
        EXPECT_FALSE(a.stuck()) << "unit " << k;
    }
    // Touching a wounded unit again only replays the strike sounds.
    touch(a, collider_at(*units[2], "head/shape"));
    // A second wound would show clearly here, since a head hit would add 4 points to the 2.
    EXPECT_NEAR(damage_taken(*units[2]), 2, 1e-4);
    // Six passes and the repeated touch make 7. The hit that sticks adds none, as it plays the
    // impact sound instead.
    EXPECT_EQ(plays("strikeSound"), 7);
    EXPECT_EQ(plays("strike unit"), 7);
    // The six passes were already spent before the repeated touch, yet a unit wounded earlier does
    // not stop the arrow.
    EXPECT_FALSE(a.stuck());
    touch(a, collider_at(*units[6], "body"));
    EXPECT_TRUE(a.stuck());
    for (unit* u : units) EXPECT_NEAR(damage_taken(*u), 2, 1e-4);
    EXPECT_EQ(plays("strike ground"), 1);  // the impact sound, once for the whole flight
    EXPECT_EQ(count_named("hit"), 7);      // one spark per wounded unit; the touch again shows none
}

// While passes are left, a blocker neither destroys nor stops a strike arrow. The ground ends the
// flight whatever is left of the budget.
TEST_F(arrows, a_strike_arrow_with_passes_left_ignores_blockers_but_not_the_ground) {
    unit& wall = target({3, 0}, {"body"});
    wall.owner().find("body")->add_component<destroy_projectile_when_collide>();
    arrow& a = make_arrow("strike");
    engine::handle<arrow> alive(&a);
    touch(a, collider_at(wall, "body"));
    ASSERT_TRUE(alive);
    EXPECT_FALSE(a.stuck());
    touch(a, *scene->find("#land")->get_component<engine::collider>());
    EXPECT_TRUE(a.stuck());
    EXPECT_TRUE(a.headMask->active_self());
}

// The sizes are compared with those of a plain arrow, so the test holds when the asset's own
// numbers change: the head's scale is doubled in x and the y of its first point is three times as
// large.
TEST_F(arrows, a_strike_arrow_has_a_bigger_head_and_glows_softly_once_stuck) {
    arrow& plain = make_arrow();
    arrow& strike = make_arrow("strike");
    auto* ph = plain.rbs[1]->owner().find("head")->get_component<engine::polygon_collider>();
    auto* sh = strike.rbs[1]->owner().find("head")->get_component<engine::polygon_collider>();
    EXPECT_FLOAT_EQ(sh->owner().local_scale().x, ph->owner().local_scale().x * 2);
    EXPECT_FLOAT_EQ(sh->points()[0].y, ph->points()[0].y * 3);
    auto* glow = strike.arrowEffect->get_component_in_children<engine::particle_system>(true);
    ASSERT_NE(glow, nullptr);
    touch(strike, *scene->find("#land")->get_component<engine::collider>());
    // In flight the glow is given off by the distance covered. Once stuck that rate is set to 0
    // and a steady 5 per second takes over.
    EXPECT_FLOAT_EQ(glow->rate_over_distance, 0);
    EXPECT_FLOAT_EQ(glow->rate_over_time, 5);
}

TEST_F(arrows, prepare_puts_the_head_on_the_projectile_layer_and_the_rest_on_the_shaft_layer) {
    arrow& a = make_arrow("fire", engine::physics_layers::enemy_projectile);
    // The ability acts for the shooter's side: an arrow on the enemy projectile layer casts on the
    // enemy layer.
    EXPECT_EQ(a.abilityLayer, engine::physics_layers::enemy);
    EXPECT_EQ(a.owner().layer(), engine::physics_layers::enemy_projectile);
    // The colliders are told apart by name. Those on objects called "head" keep the projectile
    // layer, and the others go to the shaft layer.
    for (auto* c : a.owner().get_components_in_children<engine::collider>(true))
        EXPECT_EQ(c->owner().layer(), c->owner().name() == "head"
                                          ? engine::physics_layers::enemy_projectile
                                          : engine::physics_layers::arrow_shaft)
            << c->owner().path();
    ASSERT_TRUE(a.arrowEffect);
    EXPECT_EQ(a.arrowEffect->name(), "fire");
    // The effects of the abilities are children of the first child below the head, one object per
    // name, and preparing the arrow leaves active just the one that bears the ability's name.
    engine::object* effects = a.rbs[1]->owner().child(0);
    for (int k = 0; k < effects->child_count(); ++k)
        EXPECT_EQ(effects->child(k)->active_self(), effects->child(k)->name() == "fire");
    // Without an ability no effect is chosen, so the handle stays empty and must be tested before
    // use.
    arrow& plain = make_arrow();
    EXPECT_FALSE(plain.arrowEffect);
}

TEST_F(arrows, the_spell_of_the_ability_is_made_where_the_trigger_is_with_the_config) {
    // The spell asset is written for this test. Its component records the messages it is sent, and
    // its child shows that the layer is passed down and not just set on the root.
    assets.write("spells/zap",
                 {{"name", "zap"},
                  {"components", json::array({{{"type", "weapons_test_message_log"}}})},
                  {"children", json::array({{{"name", "spark"}}})}});
    auto bowc = std::make_shared<bowConfig>();
    bowc->spellTime = 1.5f;
    arrow& a = make_arrow("zap", engine::physics_layers::player_projectile, 2, bowc);
    // Moved away from the arrow's origin, so a spell made at the wrong object would be found at
    // another position.
    a.rbs[1]->owner().set_position(engine::vec2{4, 1});
    engine::log::capture cap;
    touch(a, *scene->find("#land")->get_component<engine::collider>());
    engine::object* spell = scene->find("zap");
    ASSERT_NE(spell, nullptr);
    EXPECT_EQ(spell->position().xy(), (engine::vec2{4, 1}));
    EXPECT_EQ(spell->layer(), engine::physics_layers::player);
    EXPECT_EQ(spell->child(0)->layer(), engine::physics_layers::player);
    auto& heard = *spell->get_component<message_log>();
    ASSERT_EQ(heard.names, (std::vector<std::string>{"config"}));
    // The message carries the shared pointer itself, so the spell works on the same config object
    // as the arrow and not on a copy.
    EXPECT_EQ(std::any_cast<std::shared_ptr<bowConfig>>(heard.args[0]), bowc);
    EXPECT_EQ(cap.count(engine::log_level::error), 0);

    // An arrow without a config still makes its spell, but sends no "config" message.
    arrow& unconfigured = make_arrow("zap");
    touch(unconfigured, *scene->find("#land")->get_component<engine::collider>());
    for (auto& r : scene->roots()) {
        // Two spells of that name are in the scene by now, and the first did hear a message, so it
        // is left out by its address.
        if (r->name() == "zap" && r.get() != spell) {
            EXPECT_TRUE(r->get_component<message_log>()->names.empty());
        }
    }
}

TEST_F(arrows, an_ability_neither_listed_nor_built_in_is_a_checked_error) {
    // The hook captures nothing and can reach the list because it is static. Being static, it also
    // keeps its content between runs and is cleared first.
    static std::vector<std::string> failed;
    failed.clear();
    const auto previous =
        engine::check::set_hook([](const std::string& m) { failed.push_back(m); });
    for (const char* known : {"", "strike", "triple", "fire", "twice"}) make_arrow(known);
    // The streamed text is evaluated only when the check fails, so failed[0] is not read from an
    // empty list.
    EXPECT_TRUE(failed.empty()) << failed[0];
    arrow& odd = make_arrow("unheard");
    // The former hook goes back before the ASSERT below, which would leave the test early and let
    // the hook stay in place for others.
    engine::check::set_hook(previous);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_NE(failed[0].find("unknown ability \"unheard\""), std::string::npos) << failed[0];
    EXPECT_NE(failed[0].find("arrow.cpp"), std::string::npos) << failed[0];
    EXPECT_EQ(odd.ability, "unheard");  // a release build goes on with the arrow as asked
}

// For triple and strike a missing spell asset is normal and stays silent. For another ability it
// is an error that names the ability and the arrow it came from.
TEST_F(arrows, a_missing_spell_is_logged_except_for_strike_and_triple) {
    engine::object* ground = scene->find("#land");
    engine::log::capture cap;
    touch(make_arrow("triple"), *ground->get_component<engine::collider>());
    touch(make_arrow("strike"), *ground->get_component<engine::collider>());
    EXPECT_EQ(cap.count(engine::log_level::error), 0);
    arrow& fire = make_arrow("fire");
    touch(fire, *ground->get_component<engine::collider>());
    auto errors = cap.entries();
    ASSERT_EQ(cap.count(engine::log_level::error), 1);
    EXPECT_EQ(errors.back().message, "no spell found  fire");
    EXPECT_EQ(errors.back().source,
              static_cast<const void*>(static_cast<engine::component*>(&fire)));
    EXPECT_TRUE(fire.stuck());  // the hit goes on without a spell
}

// A turn of 10 degrees from 180 ends on 190 without overshooting or swinging back. At 0.02 s a
// step, half a second is 25 steps, so from n = 24 on the angle must stand at its goal.
TEST_F(arrows, the_fan_turn_eases_onto_its_angle_in_half_a_second) {
    arrow& a = make_arrow();
    a.owner().set_local_rotation(180);
    a.smoothRotate(10);
    float last = a.owner().local_rotation();
    EXPECT_GT(last, 180);  // the first step runs at once
    for (int n = 0; n < 30; ++n) {
        steps(1);
        float now = a.owner().local_rotation();
        EXPECT_GE(now, last);
        last = now;
        if (n >= 24) {
            EXPECT_FLOAT_EQ(now, 190) << "step " << n;
        }
    }
    // A negative turn runs the other way, from 175 down to 165.
    arrow& back = make_arrow();
    back.owner().set_local_rotation(175);
    back.smoothRotate(-10);
    steps(30);
    EXPECT_FLOAT_EQ(back.owner().local_rotation(), 165);
}

// The factor scales the whole wait: at 1 the arrow is still there after 4.9 s and gone by 5.1, at
// 0.5 it is there after 2.4 s and gone by 2.6.
TEST_F(arrows, a_stuck_arrow_goes_after_five_seconds_scaled_by_the_frame_rate_factor) {
    for (float factor : {1.0f, 0.5f}) {
        perom::die_lasting_factor() = factor;
        arrow& a = make_arrow();
        engine::handle<arrow> alive(&a);
        // Shaft and head are objects of their own, so each is watched separately to show that
        // neither outlives the arrow.
        engine::handle<engine::object> shaft(&a.rbs[0]->owner()), head(&a.rbs[1]->owner());
        touch(a, *scene->find("#land")->get_component<engine::collider>());
        seconds(5 * factor - 0.1);
        EXPECT_TRUE(alive) << factor;
        seconds(0.2);
        EXPECT_FALSE(alive) << factor;
        EXPECT_FALSE(shaft) << factor;
        EXPECT_FALSE(head) << factor;
    }
    // The factor is shared by everything that asks for it, so it is set back to 1 for the tests
    // that follow.
    perom::die_lasting_factor() = 1;
}
