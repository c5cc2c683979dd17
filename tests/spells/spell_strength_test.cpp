// How hard and how far the spells reach: the black hole's damage over its whole range and the
// shake it gives the camera, the chained lightning's hop range between enemies, the poison
// cloud's edge, the short burn of a brush with the fire, the shooter's own side spared, and
// the bow's configuration strengthening the freeze, the poison, the wind, the black hole and
// the lightning's stun.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "contracts/bow_config.hpp"
#include "contracts/camera_shocker.hpp"
#include "engine/render/camera.hpp"
#include "spells/burst.hpp"
#include "spells/fire.hpp"
#include "spells/force.hpp"
#include "spells/lightning.hpp"
#include "spells_fixture.hpp"

using namespace spells_test;

namespace {

using spell_strength = spell_world;

constexpr float step_seconds = 0.02f;

TEST_F(spell_strength, the_black_hole_wounds_hardest_at_its_centre_and_hardly_at_its_edge) {
    // Each unit's 1 x 1 box stands `gap` from the hole's centre (0 when it covers it); the
    // factor is the shipped curve 1 - 3u^2 + 2u^3 at u = gap / range.
    struct reach_case {
        float gap;
        float factor;
    };
    const float range = 2.8f;
    const reach_case cases[] = {
        {0, 1},                  // pulled into the centre: the full damage
        {0.1f * range, 0.972f},  // close to it
        {0.9f * range, 0.028f},  // near the edge
        {1.1f * range, 0},       // beyond the reach
    };
    std::vector<unit*> units;
    for (const auto& c : cases) units.push_back(&box_unit({c.gap == 0 ? 0 : c.gap + 0.5f, -4.5f}));
    auto& b = spell<blackHole>({0, -4.5f});
    ASSERT_FLOAT_EQ(b.range, range);
    wake(b);
    steps(10);
    for (std::size_t k = 0; k < units.size(); ++k)
        EXPECT_NEAR(damage_taken(*units[k]), 10 * step_seconds * b.damage * cases[k].factor, 1e-3)
            << "gap " << cases[k].gap;
}

TEST_F(spell_strength, the_black_hole_shakes_the_camera_by_its_factor_every_step_it_lives) {
    engine::camera* cam = engine::camera::main();
    ASSERT_NE(cam, nullptr);
    ASSERT_EQ(CameraShocker::camera().get(), cam) << "the controller shakes the main camera";
    const engine::vec2 rest = CameraShocker::o_origin();
    for (float factor : {0.2f, 0.5f}) {
        auto& b = spell<blackHole>({0, -4.5f});
        b.shockFactor = factor;
        b.time = 0.1f;
        wake(b);
        engine::handle<engine::object> o(&b.owner());
        // Each frame the camera stands off its rest by that frame's kick; the kick dies
        // away within the frame, so every offset is one step's.
        for (int k = 0; k < 4; ++k) {
            steps(1);
            engine::vec2 off = cam->owner().local_position().xy() - rest;
            EXPECT_NEAR(std::abs(off.x), factor * step_seconds, 1e-5) << factor << " step " << k;
            EXPECT_NEAR(std::abs(off.y), factor * step_seconds, 1e-5) << factor << " step " << k;
        }
        steps(5);
        ASSERT_FALSE(o);
        steps(1);
        EXPECT_EQ(cam->owner().local_position().xy(), rest) << "still once it is gone";
    }
}

TEST_F(spell_strength, chained_lightning_hops_only_to_an_enemy_within_its_spread_range) {
    struct hop_case {
        float gap;  // between the first enemy's box and the second's
        bool hops;
    };
    const hop_case cases[] = {{2.9f, true}, {3.1f, false}, {6, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gap);
        auto& first = box_unit({2, -4.5f});
        auto& second = box_unit({3 + c.gap, -4.5f});
        auto& l = chain({0, -4.5f}, 2);
        l.rangeToSpread = 3;  // the first enemy's box is 1.5 from the strike
        wake(l);
        steps(4);
        EXPECT_EQ(struck(l),
                  c.hops ? (std::vector<unit*>{&first, &second}) : std::vector<unit*>{&first});
        EXPECT_EQ(damage_taken(second) > 0, c.hops);
        for (engine::component* x : std::vector<engine::component*>{&first, &second, &l})
            engine::destroy(x->owner());
        steps(1);
    }
}

TEST_F(spell_strength, a_unit_that_only_brushes_the_fire_burns_for_a_moment) {
    auto& f = spell<fire>({0, -4.2f});
    auto& u = box_unit({0, -4.5f});
    wake(f);
    for (int k = 0; k < 5 && !trigger_named(u, "fire"); ++k) steps(1);
    ASSERT_NE(trigger_named(u, "fire"), nullptr) << "set burning";
    u.owner().set_position(engine::vec2{10, -4.5f});  // out of the fire before it heats up
    EXPECT_LE(trigger_named(u, "fire")->time, 0.3f);
    steps(15);  // 0.3 s
    EXPECT_EQ(trigger_named(u, "fire"), nullptr) << "the first touch lights a short burn";
}

TEST_F(spell_strength, the_poison_cloud_reaches_only_the_units_within_its_radius) {
    struct edge_case {
        float gap;  // from the cloud's centre to the unit's box
        bool poisoned;
    };
    const edge_case cases[] = {{0, true}, {2.9f, true}, {3.1f, false}};
    std::vector<unit*> units;
    for (const auto& c : cases) units.push_back(&box_unit({-(c.gap + 0.5f), -4.5f}));
    auto& cloud = spell<poison>({0, -4.5f});
    ASSERT_FLOAT_EQ(cloud.radius, 3);
    wake(cloud);
    steps(1);
    for (std::size_t k = 0; k < units.size(); ++k)
        EXPECT_EQ(trigger_named(*units[k], "poison") != nullptr, cases[k].poisoned)
            << "gap " << cases[k].gap;
}

TEST_F(spell_strength, the_tornado_the_wind_and_the_older_lightning_spare_the_shooters_side) {
    // Each spell with an enemy and one of the shooter's own units beside it, far from the
    // others.
    const int own = engine::physics_layers::player;
    auto& ground_enemy = box_unit({-10, -4.5f});
    auto& ground_own = box_unit({-10, -4.5f}, own);
    wake(spell<tornado>({-10, -4.5f}));

    auto& blown_enemy = box_unit({0.5f, -4.5f});
    auto& blown_own = box_unit({0.5f, -4.5f}, own);
    auto& w = spell<wind>({0, -4.5f});
    w.damagor = engine::handle<engine::object>(&scene->create("head", &w.owner()));
    wake(w);

    auto& struck_enemy = box_unit({11, -4.5f});
    auto& struck_own = box_unit({12, -4.5f}, own);  // the last in reach, the one it would take
    auto& l = old_lightning({10, -4.5f});
    wake(l);

    steps(50);
    EXPECT_NEAR(damage_taken(ground_enemy), 1.5f, 1e-3);
    EXPECT_NEAR(damage_taken(blown_enemy), 3, 1e-4);
    EXPECT_NEAR(damage_taken(struck_enemy), 2, 1e-4);
    for (unit* u : {&ground_own, &blown_own, &struck_own})
        EXPECT_EQ(damage_taken(*u), 0) << u->owner().position().x;
}

TEST_F(spell_strength, the_bows_configuration_strengthens_every_spell_it_reaches) {
    bowConfig bc;
    bc.spellEffect = 1.5f;
    bc.spellTime = 1;
    auto config = [&](engine::component& s) {
        s.owner().send_message("config", std::make_shared<bowConfig>(bc));  // as the arrow sends it
        wake(s);
    };

    auto& frozen = box_unit({1, -4.5f});
    config(spell<freeze>({0, -4.5f}));
    steps(1);
    EXPECT_NEAR(damage_taken(frozen), 2 + 1.5f, 1e-4);
    ASSERT_NE(trigger_named(frozen, "freeze"), nullptr);
    EXPECT_NEAR(trigger_named(frozen, "freeze")->time, 4 + 1 - step_seconds, 1e-4);

    auto& poisoned = box_unit({-8, -4.5f});
    config(spell<poison>({-8, -4.5f}));
    steps(1);
    spellTrigger* venom = trigger_named(poisoned, "poison");
    ASSERT_NE(venom, nullptr);
    EXPECT_FLOAT_EQ(venom->effect, 1 + 1.5f);
    EXPECT_NEAR(venom->time, 3 + 1 - step_seconds, 1e-4);

    auto& blown = box_unit({8.5f, -4.5f});
    auto& w = spell<wind>({8, -4.5f});
    scene->create("head", &w.owner());
    w.damagor = engine::handle<engine::object>(w.owner().child(0));
    config(w);
    steps(2);
    EXPECT_NEAR(damage_taken(blown), 3 + 1.5f, 1e-4);
    EXPECT_FLOAT_EQ(w.range, 1 + 1);

    auto& pulled = box_unit({0, 4});  // in the hole's box, far from the other spells
    auto& b = spell<blackHole>({0, 4});
    config(b);
    steps(10);
    EXPECT_NEAR(damage_taken(pulled), 10 * step_seconds * (4 + 1.5f), 1e-3);

    // The lightning strikes harder and stuns for longer.
    auto& stunned = box_unit({-8, 8});
    config(chain({-8, 6}, 1));
    steps(1);
    EXPECT_NEAR(damage_taken(stunned), 2 + 1.5f, 1e-4);
    ASSERT_NE(trigger_named(stunned, "light"), nullptr);
    // Struck after the unit's own step, the stun has not started counting down yet.
    EXPECT_FLOAT_EQ(trigger_named(stunned, "light")->time, 1 + 1);
}

}  // namespace
