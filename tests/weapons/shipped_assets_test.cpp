// The weapons' shipped assets: they load without a fault, the asset check holds them to the
// structure the bow and the arrow rely on, and every sound and visual they ask for by name
// is there.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "contracts/info.hpp"
#include "contracts/item_type.hpp"
#include "engine/assets/assets.hpp"
#include "engine/core/object.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/scene.hpp"
#include "engine/log/log.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/sprite.hpp"
#include "weapons/arrow.hpp"
#include "weapons_fixture.hpp"

using namespace weapons_test;

namespace {

// Runs against the assets in the repository's own folder. The asset root is shared by the whole
// test program, so TearDown puts back the one that stood before. The cache is cleared after each
// switch, so that nothing loaded under one root is served under the other.
class shipped : public ::testing::Test {
protected:
    void SetUp() override {
        register_weapon_test_kinds();
        // Read before set_root below; afterwards the old root could no longer be asked for.
        previous_ = engine::assets::root();
        engine::assets::set_root(std::string(ARROWKEEP_SOURCE_DIR) + "/assets");
        engine::assets::clear_cache();
    }
    void TearDown() override {
        engine::assets::set_root(previous_);
        engine::assets::clear_cache();
    }
    std::filesystem::path previous_;
};

// Tells whether a logged error concerns the assets this suite answers for. The parts match
// anywhere in the message and work as prefixes: "weabons/bow" also covers "weabons/bow-triple".
bool mine(const std::string& message) {
    for (const char* part : {"weabons/bow", "weabons/arrow", "effects/blood", "effects/hit",
                             "effects/headshot", "effects/firew", "scenes/weapons_preview",
                             "prefabs/pool_manager", "sounds/", "units/", "weabons/sword"})
        if (message.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST_F(shipped, the_weapons_assets_pass_the_asset_check) {
    engine::log::capture cap;
    // The check goes over every asset, so its result is not compared with zero here: an error that
    // mine() does not claim must not fail the weapons' tests.
    engine::assets::check_all();
    for (const auto& m : cap.messages(engine::log_level::error)) EXPECT_FALSE(mine(m)) << m;
}

TEST_F(shipped, every_sound_the_bow_and_arrow_ask_for_has_a_pooled_template) {
    // Starts with the three names that are not read from info and adds the ability sounds below. A
    // set keeps a sound shared by several abilities from being looked up twice.
    std::set<std::string> wanted{"bow attack", "arrow_hit1", "strikeSound"};
    for (const auto& ab : game::info::i().abCons)
        for (const auto* s : {&ab.soundGround, &ab.soundShoot, &ab.soundUnit})
            if (!s->empty()) wanted.insert(*s);
    auto manager = engine::assets::load_prefab("prefabs/pool_manager");
    ASSERT_TRUE(manager);
    // A sound's template is the manager's child of the same name, so a renamed child fails here as
    // surely as a missing one.
    for (const auto& name : wanted) EXPECT_NE(manager->root().find_child(name), nullptr) << name;
}

TEST_F(shipped, every_weapon_in_the_catalogue_has_a_bow_visual) {
    int weapons = 0;
    for (const auto& path : engine::assets::list("items")) {
        engine::load_context ctx(path);
        game::itemType it = game::itemType::read(*engine::assets::record(path), ctx);
        // The items folder holds other groups too; an item outside this group needs no bow visual.
        if (it.group != game::item_groups::weabon) continue;
        ++weapons;
        auto dash = it.name.find('-');
        std::string type;
        // Takes the part between the first and second dash. For "a-fire-b" the dashes are at 1 and
        // 6, so substr(2, 4) gives "fire" and the visual is "weabons/bow-fire". With no second
        // dash, find returns npos and the huge count is cut at the end of the name, so "a-fire"
        // gives "fire" too. A name without a dash falls back to the plain bow.
        if (dash != std::string::npos)
            type = it.name.substr(dash + 1, it.name.find('-', dash + 1) - dash - 1);
        std::string visual = type.empty() ? "weabons/bow" : "weabons/bow-" + type;
        EXPECT_TRUE(engine::assets::exists(visual)) << it.name;
    }
    // An empty list, or one with no weapon in it, would otherwise pass without a single visual
    // being checked.
    EXPECT_GT(weapons, 0);
}

TEST_F(shipped, the_check_names_what_a_bow_or_an_arrow_lacks) {
    game_test::asset_dir scratch;
    // Only "fire" is known here, which makes the "bare" in the name of the next asset an unknown
    // ability.
    scratch.write("info", {{"abCons", json::array({{{"ability", "fire"}}})}});
    scratch.write("weabons/bow-bare", {{"name", "bare"}, {"components", json::array()}});
    // Child 0 is the shaft and child 1 the head part. Neither has a body, the root has no
    // meta_pivot and the tip has no effects, so one asset draws all the arrow errors expected
    // below.
    scratch.write("weabons/arrow",
                  {{"name", "arrow"},
                   {"components", json::array({{{"type", "arrow"}}})},
                   {"children", json::array({{{"name", "shaft"}}, {{"name", "tip"}}})}});
    engine::log::capture cap;
    EXPECT_GT(engine::assets::check_all(), 0);
    auto has = [&](const std::string& text) { return cap.contains(text); };
    EXPECT_TRUE(has("assets/weabons/bow-bare.json: a bow visual needs a meta_pivot"));
    EXPECT_TRUE(has("assets/weabons/bow-bare.json: the first line of a bow visual is its string"));
    // contains() only tells that a message is there; counting shows that it is not repeated. Each
    // match adds 1 to the sum.
    int unknown = 0;
    for (const auto& m : cap.messages(engine::log_level::error))
        unknown += m.find("unknown ability") != std::string::npos;
    EXPECT_EQ(unknown, 1);  // once, by the bow visual that names it
    EXPECT_TRUE(has("assets/weabons/bow-bare.json: unknown ability \"bare\""));
    EXPECT_TRUE(has("assets/weabons/arrow.json: the arrow needs a meta_pivot"));
    EXPECT_TRUE(has("assets/weabons/arrow.json: /children/0: needs a rigidbody"));
    EXPECT_TRUE(has("the head part needs its effects"));
    EXPECT_TRUE(has("a trigger collider on an object named \"head\""));
}

// The check and a made arrow read the head part the same way: what the check reports missing
// is what the arrow finds empty.
TEST_F(shipped, a_head_part_missing_an_effect_and_a_sprite_is_reported_and_left_empty) {
    game_test::asset_dir scratch;
    // Two abilities are known but the arrow below has an effect for "wind" alone, so exactly one
    // of them must be reported.
    scratch.write("info",
                  {{"abCons", json::array({{{"ability", "fire"}}, {{"ability", "wind"}}})}});
    auto sprite = [](const char* name) {
        return json{{"name", name}, {"components", json::array({{{"type", "sprite"}}})}};
    };
    json effects = {{"name", "effects"}, {"children", json::array({{{"name", "wind"}}})}};
    // The tip's children are effects (0), point (1), mask (2) and edge (3). The edge has no
    // sprite, so the expected errors point at /children/1/children/0 for the effect and
    // /children/1/children/3 for the sprite, while point and mask must stay unreported.
    scratch.write(
        "weabons/arrow",
        {{"name", "arrow"},
         {"components", json::array({{{"type", "arrow"}}, {{"type", "meta_pivot"}}})},
         {"children",
          json::array(
              {{{"name", "shaft"}, {"components", json::array({{{"type", "rigidbody"}}})}},
               {{"name", "tip"},
                {"components", json::array({{{"type", "rigidbody"}}})},
                {"children",
                 json::array({effects, sprite("point"), sprite("mask"), {{"name", "edge"}}})}}})}});
    {
        // The capture ends with this block, so it holds only what the check logged and nothing
        // from making the arrow below.
        engine::log::capture cap;
        EXPECT_GT(engine::assets::check_all(), 0);
        EXPECT_TRUE(
            cap.contains("assets/weabons/arrow.json: /children/1/children/0: no effect for the "
                         "ability \"fire\""));
        EXPECT_FALSE(cap.contains("no effect for the ability \"wind\""));
        EXPECT_TRUE(cap.contains(
            "assets/weabons/arrow.json: /children/1/children/3: a head sprite is missing"));
        EXPECT_FALSE(cap.contains("/children/1/children/1: a head sprite is missing"));
        EXPECT_FALSE(cap.contains("needs a rigidbody"));
    }
    // The scene is declared before the physics world built on it and so is destroyed after it.
    engine::scene world;
    engine::physics_world physics(world);
    engine::object& o = engine::instantiate(*engine::assets::load_prefab("weabons/arrow"));
    auto* a = o.get_component<game::arrow>();
    ASSERT_NE(a, nullptr);
    engine::object* tip = o.child(1);
    EXPECT_EQ(a->headPart.get(), tip);
    EXPECT_EQ(a->effects.get(), tip->child(0));
    EXPECT_EQ(a->headMask.get(), tip->child(2));
    EXPECT_EQ(a->headSpriteRenderer[0].get(), tip->child(1)->get_component<engine::sprite>());
    // The edge's slot stays null rather than moving up or taking another sprite: slot 0 is the
    // point and slot 1 the edge.
    EXPECT_EQ(a->headSpriteRenderer[1].get(), nullptr);
    // Asserted, not expected, because the next line dereferences it.
    ASSERT_NE(a->rbs[0].get(), nullptr);
    EXPECT_EQ(&a->rbs[0]->owner(), o.child(0));
}

// Each kind's shape is checked by the function its unit finds its parts with; a broken asset
// gets one error per missing part, with the file and where in it. The units' own check of the
// bounds header runs beside it on the same assets.
TEST_F(shipped, the_check_names_the_part_a_unit_or_a_blade_lacks) {
    game_test::asset_dir scratch;
    // The one entry is "zero", so the "nowhere" of the last row matches nothing.
    scratch.write("info",
                  {{"bounds_by_header",
                    json::array({{{"name", "zero"},
                                  {"bounds", {{"center", {0, 0, 0}}, {"extents", {0, 0, 0}}}}}})}});
    auto object = [](const std::string& name, json children = json::array(),
                     json components = json::array()) {
        return json{{"name", name}, {"components", components}, {"children", children}};
    };
    // Builds a root whose children are named parts in the given order. The order matters: the
    // check wants each part at its own index.
    auto body = [&](const std::vector<std::string>& parts) {
        json children = json::array();
        for (const auto& p : parts) children.push_back(object(p));
        return object("root", children);
    };
    auto kind = [](const char* type) { return json::array({{{"type", type}}}); };
    const std::vector<std::string> whole{"head", "body", "arm1", "arm2", "leg1", "leg2"};
    // One broken asset: where it is written, its content, one error that must appear, and how many
    // error messages may name its file in all.
    struct row {
        std::string path;
        json asset;
        std::string error;
        int errors;
    };
    // Each asset is whole except for the fault its row is about, so the counts stay exact. In
    // "swapped" two parts stand in each other's place, head at 1 and body at 0, hence two errors
    // though only the head's text is compared. "mole" has children 0 and 1 only, so the trail at
    // index 2 is missing.
    const row rows[] = {
        {"units/headless",
         object("headless", json::array({body({"body", "arm1", "arm2", "leg1", "leg2"})}),
                kind("man")),
         "assets/units/headless.json: /children/0: no \"head\" part", 1},
        {"units/swapped",
         object("swapped", json::array({body({"body", "head", "arm1", "arm2", "leg1", "leg2"})}),
                kind("man")),
         "assets/units/swapped.json: /children/0/children/1: \"head\" must be child 0", 2},
        {"units/bare", object("bare", json::array(), kind("man")),
         "assets/units/bare.json: a stickman needs its body as child 0", 1},
        {"units/mole", object("mole", json::array({body(whole), object("bar")}), kind("miner")),
         "assets/units/mole.json: a miner needs its trail of earth as child 2", 1},
        {"units/keep", object("keep", json::array({object("shape")}), kind("castle")),
         "assets/units/keep.json: a castle needs bricks", 1},
        {"units/sling",
         object("sling", json::array({object("root", json::array({object("wheel1")}))}),
                kind("catapult")),
         "assets/units/sling.json: /children/0: the frame needs wheel1, wheel2, spoon", 1},
        {"units/cutter",
         object("cutter", json::array({object("knife", json::array(), kind("rigidbody"))}),
                json::array({{{"type", "sword"}, {"created", "knife"}}})),
         "assets/units/cutter.json: /children/0: a blade needs its edge as child 0", 1},
        {"weabons/sword",
         object("sword", json::array({object("edge", json::array(), kind("box_collider"))}),
                kind("rigidbody")),
         "assets/weabons/sword.json: /children/0: the edge needs a trigger", 1},
        {"units/unmeasured",
         object("unmeasured", json::array({body(whole)}),
                json::array({{{"type", "man"}, {"bounds_header", "nowhere"}}})),
         "assets/units/unmeasured.json: prefabs/unmeasured: bounds_header \"nowhere\" names no "
         "entry of bounds_by_header in info",
         1},
    };
    // All the assets are written first and checked in one pass; the rows are then told apart by
    // the path in each message.
    for (const row& r : rows) scratch.write(r.path, r.asset);
    engine::log::capture cap;
    engine::assets::check_all();
    std::string logged;
    for (const auto& m : cap.messages(engine::log_level::error)) logged += m + "\n";
    for (const row& r : rows) {
        EXPECT_TRUE(cap.contains(r.error)) << r.path << "; logged:\n" << logged;
        // The exact count also catches an unexpected second error for the same asset, which
        // contains() alone would let through. Including ".json" keeps a path from matching a
        // longer one that begins the same way.
        int told = 0;
        for (const auto& m : cap.messages(engine::log_level::error))
            told += m.find("assets/" + r.path + ".json") != std::string::npos;
        EXPECT_EQ(told, r.errors) << r.path;
    }
}
