// The weapons' shipped assets: they load without a fault, the asset check holds them to the
// structure the bow and the arrow rely on, and every sound and visual they ask for by name
// is there.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "contracts/info.hpp"
#include "contracts/item_type.hpp"
#include "engine/assets/assets.hpp"
#include "engine/core/prefab.hpp"
#include "engine/log/log.hpp"
#include "weapons_fixture.hpp"

using namespace weapons_test;

namespace {

class shipped : public ::testing::Test {
protected:
    void SetUp() override {
        register_weapon_test_kinds();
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

bool mine(const std::string& message) {
    for (const char* part :
         {"weabons/bow", "weabons/arrow", "effects/blood", "effects/hit", "effects/headshot",
          "effects/firew", "scenes/weapons_preview", "prefabs/pool_manager", "sounds/"})
        if (message.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST_F(shipped, the_weapons_assets_pass_the_asset_check) {
    engine::log::capture cap;
    engine::assets::check_all();
    for (const auto& m : cap.messages(engine::log_level::error)) EXPECT_FALSE(mine(m)) << m;
}

TEST_F(shipped, every_sound_the_bow_and_arrow_ask_for_has_a_pooled_template) {
    std::set<std::string> wanted{"bow attack", "arrow_hit1", "strikeSound"};
    for (const auto& ab : game::info::i().abCons)
        for (const auto* s : {&ab.soundGround, &ab.soundShoot, &ab.soundUnit})
            if (!s->empty()) wanted.insert(*s);
    auto manager = engine::assets::load_prefab("prefabs/pool_manager");
    ASSERT_TRUE(manager);
    for (const auto& name : wanted) EXPECT_NE(manager->root().find_child(name), nullptr) << name;
}

TEST_F(shipped, every_weapon_in_the_catalogue_has_a_bow_visual) {
    int weapons = 0;
    for (const auto& path : engine::assets::list("items")) {
        engine::load_context ctx(path);
        game::itemType it = game::itemType::read(*engine::assets::record(path), ctx);
        if (it.group != game::item_groups::weabon) continue;
        ++weapons;
        auto dash = it.name.find('-');
        std::string type;
        if (dash != std::string::npos)
            type = it.name.substr(dash + 1, it.name.find('-', dash + 1) - dash - 1);
        std::string visual = type.empty() ? "weabons/bow" : "weabons/bow-" + type;
        EXPECT_TRUE(engine::assets::exists(visual)) << it.name;
    }
    EXPECT_GT(weapons, 0);
}

TEST_F(shipped, the_check_names_what_a_bow_or_an_arrow_lacks) {
    game_test::asset_dir scratch;
    scratch.write("info", {{"abCons", json::array({{{"ability", "fire"}}})}});
    scratch.write("weabons/bow-bare", {{"name", "bare"}, {"components", json::array()}});
    scratch.write("weabons/arrow",
                  {{"name", "arrow"},
                   {"components", json::array({{{"type", "arrow"}}})},
                   {"children", json::array({{{"name", "shaft"}}, {{"name", "tip"}}})}});
    engine::log::capture cap;
    EXPECT_GT(engine::assets::check_all(), 0);
    auto has = [&](const std::string& text) { return cap.contains(text); };
    EXPECT_TRUE(has("assets/weabons/bow-bare.json: a bow visual needs a meta_pivot"));
    EXPECT_TRUE(has("assets/weabons/bow-bare.json: the first line of a bow visual is its string"));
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
