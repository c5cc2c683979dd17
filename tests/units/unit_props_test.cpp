// Boxes, fighting factors, the special variants and colour layers of units.
#include <memory>

#include "contracts/info.hpp"
#include "engine/anim/clip_animation.hpp"
#include "unit_fixture.hpp"
#include "units/clip_player.hpp"
#include "units/unit_with_props.hpp"

namespace units_test {
namespace {

using unit_props = unit_fixture;

// Checks a unit's boxes, its table of factors, the ultra variant and the colour layers over its
// sprites. Boxes are looked up by bounds_header once and then cached, so tests that change the
// name must also reset the cache. Factors are a base times a set value, and setting one also
// writes the speed of the matching clip headers. This helper builds such a header around one real
// clip; because it returns a shared pointer, several players can hold the same header.
std::shared_ptr<clip_header> header(std::string name, float speed = 1) {
    auto h = std::make_shared<clip_header>();
    h->name = std::move(name);
    h->_speed = speed;
    h->clips = {"man_idle"};
    return h;
}

TEST_F(unit_props, bounds_come_from_the_table_placed_and_scaled_and_vanish_at_death) {
    auto& u = make_unit<unit>("u");
    u.bounds_header = "stickman";  // centre (0, 1.6), extents (0.5, 1.6), distance_clif 0.2
    // The box was cached at creation under another name, so the new one is looked up only after
    // this reset.
    u._sub_local_bounds.reset();
    u.owner().set_position(engine::vec2{3, -2});
    // A negative x scale mirrors the unit, yet extents must stay positive: 0.5 * 2 = 1. The
    // centre's y is -2 + 1.6 = -0.4.
    u.owner().set_local_scale(engine::vec2{-2, 1});
    game::bounds b = u.bounds();
    EXPECT_FLOAT_EQ(b.center.x, 3);
    EXPECT_FLOAT_EQ(b.center.y, -0.4f);
    EXPECT_EQ(b.extents, (engine::vec3{1, 1.6f, 0}));
    EXPECT_FLOAT_EQ(u.diff().y, 1.6f);
    game::bounds d = u.distance_bounds();
    EXPECT_EQ(d.center, b.center);
    // distance_clif is taken off after scaling: 1 - 0.2 = 0.8. Taken off before, it would give
    // (0.5 - 0.2) * 2 = 0.6.
    EXPECT_FLOAT_EQ(d.extents.x, 0.8f);
    EXPECT_FLOAT_EQ(d.extents.y, 1.6f);

    u.kill();
    // A dead unit answers with the empty box at the origin, although its object still stands at
    // (3, -2).
    EXPECT_EQ(u.bounds(), game::bounds{});
    EXPECT_EQ(u.distance_bounds(), game::bounds{});
}

TEST_F(unit_props, writing_the_local_bounds_replaces_the_cached_box) {
    auto& u = make_unit<unit>("u");
    u.bounds_header = "castle";
    EXPECT_EQ(u.local_bounds(), game::bounds{}) << "cached from \"zero\" at creation";
    // Writes the cache directly, so the table entry for the name set above plays no part. The unit
    // is unscaled, so the world extents equal the local ones.
    u.local_bounds({{1, 1, 0}, {2, 2, 0}});
    EXPECT_EQ(u.bounds().extents, (engine::vec3{2, 2, 0}));
}

TEST_F(unit_props, a_header_missing_from_the_table_gives_a_point_and_one_error) {
    engine::log::capture cap;
    auto& u = make_unit<unit>("u");
    u.bounds_header = "no such box";
    u._sub_local_bounds.reset();
    u.owner().set_position(engine::vec2{4, 5});
    EXPECT_EQ(u.bounds(), (game::bounds{{4, 5, 0}, {}}));
    // A second query on the same unit must not log again, hence the single error expected below.
    u.distance_bounds();
    EXPECT_EQ(cap.messages(engine::log_level::error),
              std::vector<std::string>{"no bounds header no such box"});
}

TEST_F(unit_props, a_factor_multiplies_its_base_and_sets_the_matching_clip_speeds) {
    auto& u = make_unit<unit_with_props>("u");
    u.owner().add_component<engine::clip_animation>();
    auto& clips = u.owner().add_component<clip_player>();
    // The unit was created before its clip player existed, so the link is set by hand.
    u.clip_player = &clips;
    clips.table = {header("move"), header("reach"), header("attack"), header("idle", 0.9f)};

    u.set_factor_orange(static_cast<int>(unit_prop::speed), 0.7f);
    EXPECT_FLOAT_EQ(u[unit_prop::speed], 1) << "the base alone changes nothing yet";
    u.set_factor(unit_prop::speed, 0.5f);
    // The factor is 0.7 * 0.5 = 0.35, but the clip headers below receive the plain 0.5 without the
    // base.
    EXPECT_FLOAT_EQ(u[unit_prop::speed], 0.35f);
    EXPECT_FLOAT_EQ(clips.find_header("move")->_speed, 0.5f);
    EXPECT_FLOAT_EQ(clips.find_header("reach")->_speed, 0.5f);
    EXPECT_FLOAT_EQ(clips.find_header("attack")->_speed, 1);

    // Assigning through the index operator has the same side effect as set_factor: reload also
    // writes the speed of the attack header.
    u[unit_prop::reload] = 0.25f;
    EXPECT_FLOAT_EQ(u.factors[static_cast<int>(unit_prop::reload)], 0.25f);
    EXPECT_FLOAT_EQ(clips.find_header("attack")->_speed, 0.25f);
    EXPECT_FLOAT_EQ(clips.find_header("idle")->_speed, 0.9f);
    // Reads 1 although the base was set to 0.7, so this call does not give the stored base back.
    EXPECT_FLOAT_EQ(u.get_factor_orange(static_cast<int>(unit_prop::speed)), 1);
}

TEST_F(unit_props, indices_past_the_table_read_one_and_ignore_writes) {
    auto& u = make_unit<unit_with_props>("u");
    auto before = u.factors;
    for (int p : {8, 9, 100, -1}) {
        EXPECT_FLOAT_EQ(u[p], 1) << p;
        u[p] = 3;
        u.set_factor(p, 3);
        u.set_factor_orange(p, 3);
    }
    // Comparing the whole array also catches a write that landed on a neighbouring entry.
    EXPECT_EQ(u.factors, before);
    EXPECT_FLOAT_EQ(u.healthFactor(), 1);
}

TEST_F(unit_props, slowing_one_unit_leaves_the_shared_default_headers_of_the_others) {
    auto shared = header("move", 1);
    auto& a = make_unit<unit_with_props>("a");
    auto& b = make_unit<unit_with_props>("b");
    for (unit_with_props* u : {&a, &b}) {
        auto& c = u->owner().add_component<clip_player>();
        c.table = {shared};
        u->clip_player = &c;
    }
    // The unit must put its own copy of the header in its table before writing the speed; writing
    // in place would slow b as well.
    a.set_factor(unit_prop::speed, 0.2f);
    EXPECT_FLOAT_EQ(a.clip_player->find_header("move")->_speed, 0.2f);
    EXPECT_FLOAT_EQ(b.clip_player->find_header("move")->_speed, 1);
    EXPECT_FLOAT_EQ(shared->_speed, 1);
}

TEST_F(unit_props, authored_factors_are_reset_at_creation) {
    engine::object& o = s.create("u");
    // An inactive object holds back the unit's creation step, so values can be written first, as
    // if they came from an asset.
    o.set_active(false);
    auto& u = o.add_component<unit_with_props>();
    u.factors.fill(4);
    u.originFactors.fill(4);
    o.set_active(true);
    for (int p = 0; p < unit_with_props::prop_count; ++p) {
        EXPECT_FLOAT_EQ(u.factors[p], 1);
        EXPECT_FLOAT_EQ(u.originFactors[p], 1);
    }
}

TEST_F(unit_props, an_ultra_variant_is_tinted_and_boosted_one_fixed_step_after_creation) {
    engine::object& o = s.create("u");
    s.create("part", &s.create("shape", &o)).add_component<engine::sprite>().color = {0, 0, 1, 1};
    o.set_active(false);
    auto& u = o.add_component<unit_with_props>();
    o.set_active(true);
    ultraUnitProp ultra;
    ultra.color = {1, 0, 0, 0.5f};
    ultra.effects = {{unit_prop::speed, 2}, {unit_prop::health, 2.5f}};
    u.set_ultra(ultra);
    // The variant is only stored so far; its effects wait for a fixed step.
    EXPECT_FLOAT_EQ(u[unit_prop::speed], 1);
    steps(2);
    EXPECT_FLOAT_EQ(u[unit_prop::speed], 2);
    EXPECT_FLOAT_EQ(u.healthFactor(), 2.5f);
    ASSERT_EQ(u.coloringLayers.size(), 1u);
    // Half red over opaque blue gives (0.5, 0, 0.5) with alpha 1.
    EXPECT_EQ(u.shapeSpriteRends[0]->color, (engine::color{0.5f, 0, 0.5f, 1}));

    auto& plain = make_unit<unit_with_props>("plain");
    steps(2);
    EXPECT_TRUE(plain.coloringLayers.empty());
    EXPECT_FLOAT_EQ(plain[unit_prop::speed], 1);
}

TEST_F(unit_props, colour_layers_blend_over_the_creation_colours_oldest_first) {
    auto& u = make_unit<unit>("u", 3);
    ASSERT_EQ(u.shapeSpriteRends.size(), 3u);
    auto original = u.shapeSpriteRendsDefaultColors;
    // Painting over the sprites shows that updateColors starts from the colours saved at creation,
    // not from the current ones.
    for (auto& h : u.shapeSpriteRends) h->color = {0.9f, 0.9f, 0.9f, 0.2f};
    u.updateColors();
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(u.shapeSpriteRends[i]->color, original[i]);

    u.coloringLayers = {{0, 1, 0, 1}};
    u.updateColors();
    for (auto& h : u.shapeSpriteRends) EXPECT_EQ(h->color, (engine::color{0, 1, 0, 1}));

    // The first entry is the oldest and lies lowest. From (0.2, 0.2, 0.3), red gives (0.6, 0.1,
    // 0.15) and blue on top gives (0.3, 0.05, 0.575); the reverse order would end up redder.
    u.coloringLayers = {{1, 0, 0, 0.5f}, {0, 0, 1, 0.5f}};
    u.updateColors();
    engine::color want =
        info::AlphaBlend({0, 0, 1, 0.5f}, info::AlphaBlend({1, 0, 0, 0.5f}, original[1]));
    EXPECT_EQ(u.shapeSpriteRends[1]->color, want);
}

TEST_F(unit_props, shape_sprites_include_inactive_ones_below_the_first_child_only) {
    engine::object& o = s.create("u");
    engine::object& shape = s.create("shape", &o);
    s.create("shown", &shape).add_component<engine::sprite>();
    engine::object& hidden = s.create("hidden", &shape);
    hidden.add_component<engine::sprite>();
    hidden.set_active(false);
    // The second child of the unit lies outside the shape, so its sprite is the one of three left
    // out.
    s.create("beside", &o).add_component<engine::sprite>();
    // Added last because the unit gathers its sprites when it is created.
    auto& u = o.add_component<unit>();
    EXPECT_EQ(u.shapeSpriteRends.size(), 2u);
}

}  // namespace
}  // namespace units_test
