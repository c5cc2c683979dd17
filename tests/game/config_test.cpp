// The configuration assets: defaults, reading, faults with file and location, reloading.
#include "contracts/meta.hpp"
#include "engine/log/log.hpp"
#include "game_fixture.hpp"

namespace game_test {
namespace {

using game::info;
using game::meta;

// Writes small JSON assets, reads them back through info::i() and meta::obj() or runs
// engine::assets::check_all() over them, and compares the fields and the logged messages with what
// was authored. The fixture registers the test kinds but starts no game. Writing an asset clears
// the database's cache, so a test that writes twice asks for the record again instead of keeping
// its earlier reference. Faults are logged while an asset is read or checked, so a log capture has
// to be open before that call.
class config : public ::testing::Test {
protected:
    void SetUp() override { register_test_kinds(); }
    asset_dir assets;
};

TEST_F(config, a_new_info_asset_has_the_initial_values) {
    // An empty object rather than no file: the asset exists and leaves out every key, so what is
    // read is the initial values without a missing-asset message.
    assets.write("info", json::object());
    const info& i = info::i();
    EXPECT_EQ(i.defaultGold, 50);
    EXPECT_EQ(i.defaultUnlockedLevel, 1);
    EXPECT_EQ(i.bowUpgradesCosts,
              (std::vector<int>{80, 150, 250, 400, 600, 800, 1000, 1300, 1700, 2500, 3000}));
    EXPECT_FLOAT_EQ(i.aDS_Show_Set.default_period, 120);
    // by_time() is the reciprocal of the period: 120 gives 1/120, and the authored 60 in the next
    // test gives 1/60.
    EXPECT_FLOAT_EQ(i.aDS_Show_Set.by_time(), 1.0f / 120);
    EXPECT_FLOAT_EQ(i.aDS_Show_Set.win, 0.6f);
    EXPECT_FLOAT_EQ(i.aDS_Show_Set.lose, 0.35f);
    EXPECT_FLOAT_EQ(i.max_arm_pull, -0.8f);
    EXPECT_EQ(i.giftReward, 150);
    EXPECT_EQ(i.gift2, 250);
    EXPECT_FLOAT_EQ(i.bomb_default_curve.evaluate(0), 1);
    // The curve falls from 1 at time 0, and a quarter of the way it has lost a quarter. Time 2
    // lies past its end, where it holds 0 instead of going negative.
    EXPECT_FLOAT_EQ(i.bomb_default_curve.evaluate(0.25f), 0.75f);
    EXPECT_FLOAT_EQ(i.bomb_default_curve.evaluate(2), 0);
    EXPECT_EQ(i.freezeColor, (engine::color{0, 0, 0, 0}));
}

TEST_F(config, authored_values_are_read_into_the_record) {
    assets.write("info", {{"defaultGold", 75},
                          {"bounds_by_header",
                           {{{"name", "zero"}},
                            {{"name", "stickman"},
                             {"bounds", {{"center", {0, 1, 0}}, {"extents", {0.5, 1, 0}}}},
                             {"distance_clif", 0.2}}}},
                          {"ultras",
                           {{{"type", "speed_2"},
                             {"effects", {{{"prop", "speed"}, {"value", 2}}}},
                             {"color", {1, 1, 0, 0.5}}}}},
                          {"aDS_Show_Set", {{"default_period", 60}}},
                          {"abCons", {{{"ability", "fire"}, {"soundShoot", "fire shoot"}}}}});
    const info& i = info::i();
    EXPECT_EQ(i.defaultGold, 75);
    // ASSERT rather than EXPECT, since the lines below index into the list and must not run when
    // it came out shorter.
    ASSERT_EQ(i.bounds_by_header.size(), 2u);
    EXPECT_EQ(i.bounds_by_header[1].bounds.extents, (engine::vec3{0.5f, 1, 0}));
    EXPECT_FLOAT_EQ(i.bounds_by_header[1].distance_clif, 0.2f);
    ASSERT_EQ(i.ultras.size(), 1u);
    // Enumerators are authored by name: the string "speed_2" becomes ultraType::speed_2, and
    // "speed" in the effect becomes unit_prop::speed.
    EXPECT_EQ(i.ultras[0].type, game::ultraType::speed_2);
    ASSERT_EQ(i.ultras[0].effects.size(), 1u);
    EXPECT_EQ(i.ultras[0].effects[0].prop, game::unit_prop::speed);
    EXPECT_FLOAT_EQ(i.aDS_Show_Set.by_time(), 1.0f / 60);
    // The authored aDS_Show_Set holds just default_period. A partly written object keeps the
    // defaults of its other fields, here 15, and is not replaced as a whole.
    EXPECT_FLOAT_EQ(i.aDS_Show_Set.pause_limit_to_show, 15);
    EXPECT_EQ(i.abCons.at(0).soundShoot, "fire shoot");
}

// Several abCons entries may name the same ability, and they are merged into one record. Ground
// sounds gather in authored order, so the two fire entries give hiss, then crackle. The unit sound
// is a single string and the first entry wins: strike keeps "thud" and ignores "later".
TEST_F(config, ability_names_resolve_once_to_their_flags_and_sounds) {
    assets.write("info",
                 {{"abCons",
                   {{{"ability", "fire"}, {"soundShoot", "whoosh"}, {"soundGround", "hiss"}},
                    {{"ability", "fire"}, {"soundShoot", ""}, {"soundGround", "crackle"}},
                    {{"ability", "strike"}, {"soundUnit", "thud"}},
                    {{"ability", "strike"}, {"soundUnit", "later"}},
                    {{"ability", "triple"}}}}});
    const info& i = info::i();
    struct row {
        std::string name;
        bool known, listed, strike, triple;
        std::vector<std::string> shoot, ground;
        std::string unit;
    };
    // The columns after the name are known, listed, strike and triple. "frost" shows that an
    // unknown name still yields a record, with known false, and "Strike" that names are matched by
    // case.
    const std::vector<row> rows{
        {"fire", true, true, false, false, {"whoosh"}, {"hiss", "crackle"}, ""},
        {"strike", true, true, true, false, {}, {}, "thud"},
        {"triple", true, true, false, true, {}, {}, ""},
        {"", true, false, false, false, {}, {}, ""},
        {"frost", false, false, false, false, {}, {}, ""},
        {"Strike", false, false, false, false, {}, {}, ""},
    };
    for (const auto& r : rows) {
        const game::ability_info& a = i.ability(r.name);
        EXPECT_EQ(a.known, r.known) << r.name;
        EXPECT_EQ(a.listed, r.listed) << r.name;
        EXPECT_EQ(a.strike, r.strike) << r.name;
        EXPECT_EQ(a.triple, r.triple) << r.name;
        EXPECT_EQ(a.shoot_sounds, r.shoot) << r.name;
        EXPECT_EQ(a.ground_sounds, r.ground) << r.name;
        EXPECT_EQ(a.unit_sound, r.unit) << r.name;
    }

    // Without any entry the piercing arrow and the fan keep their behaviour.
    assets.write("info", json::object());
    EXPECT_TRUE(info::i().ability("strike").strike);
    EXPECT_TRUE(info::i().ability("strike").known);
    // listed tells whether abCons has an entry for the name, while known also covers the built-in
    // abilities. With an empty info asset strike is therefore known but not listed.
    EXPECT_FALSE(info::i().ability("strike").listed);
    EXPECT_TRUE(info::i().ability("triple").triple);
}

TEST_F(config, faults_name_the_file_and_the_json_location_and_keep_the_defaults) {
    engine::log::capture cap;
    // One fault of each sort: a wrong type, a misspelt key, an enumerator that does not exist, and
    // two numbers below their limits. Reading goes on past each of them, so all five are reported
    // from a single read.
    assets.write("info", {{"defaultGold", "lots"},
                          {"defualtUnlockedLevel", 3},
                          {"ultras", {{{"type", "speed_9"}}}},
                          {"aDS_Show_Set", {{"default_period", 0}}},
                          {"most_lying_bodies", 0}});
    const info& i = info::i();
    EXPECT_EQ(i.defaultGold, 50);
    EXPECT_FLOAT_EQ(i.aDS_Show_Set.default_period, 120);  // never a division by zero
    EXPECT_EQ(i.most_lying_bodies, 40);                   // no dead body would lie at all
    auto errors = cap.messages(engine::log_level::error);
    // Looks for a part of a message, so an expectation can stop at "expected" and leave the rest
    // of the wording open.
    auto has = [&](const std::string& text) {
        for (auto& e : errors)
            if (e.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("assets/info.json: /defaultGold: expected"))
        << ::testing::PrintToString(errors);
    EXPECT_TRUE(has("assets/info.json: /defualtUnlockedLevel: unknown key"));
    EXPECT_TRUE(has("assets/info.json: /most_lying_bodies: must be at least 1"));
    // The location counts list entries from 0, so /ultras/0/type is the type of the first ultra.
    EXPECT_TRUE(has("assets/info.json: /ultras/0/type: unknown value \"speed_9\""));
    EXPECT_TRUE(has("assets/info.json: /aDS_Show_Set/default_period: must be above 0"));
}

// A missing asset is logged, yet info::i() still returns a usable record, so callers need no check
// of their own.
TEST_F(config, without_an_info_asset_the_defaults_stand) {
    engine::log::capture cap;
    EXPECT_EQ(info::i().defaultGold, 50);
    EXPECT_TRUE(cap.contains("missing asset \"info\""));
}

TEST_F(config, info_is_read_again_once_the_asset_database_forgot_it) {
    assets.write("info", {{"defaultGold", 10}});
    EXPECT_EQ(info::i().defaultGold, 10);
    assets.write("info", {{"defaultGold", 20}});  // clears the database's cache
    EXPECT_EQ(info::i().defaultGold, 20);
}

TEST_F(config, meta_reads_its_fields_and_insists_on_five_ad_names) {
    assets.write("meta",
                 {{"adsConfig", {{"appID", "app"}, {"adUnitId", "inter"}, {"testDevice", "dev"}}},
                  {"unitAds", {"rewarded", "", "", "", "ski"}},
                  {"precentToShowGift2", 0.5}});
    const meta& m = meta::obj();
    EXPECT_EQ(m.adsConfig.appID, "app");
    EXPECT_EQ(m.adsConfig.testDevice, "dev");
    // Index 4 is the last of the five required names, so code that reads it relies on the minimum
    // length.
    EXPECT_EQ(m.unitAds[4], "ski");
    EXPECT_FLOAT_EQ(m.precentToShowGift2, 0.5f);
    EXPECT_FLOAT_EQ(m.precentToShowSkipLevel, 0.3f);
    EXPECT_FLOAT_EQ(m.m_fly_float.period, 1);

    engine::log::capture cap;
    assets.write("meta", {{"unitAds", {"rewarded"}}});
    // A list that is too short is reported, but the entry it does have is still taken over.
    EXPECT_EQ(meta::obj().unitAds[0], "rewarded");
    EXPECT_TRUE(cap.contains("assets/meta.json: /unitAds: expected at least 5 entries, got 1"));
    // A fresh capture, because cap already holds the message about the short list and would spoil
    // a count of zero.
    engine::log::capture more;
    assets.write("meta", {{"unitAds", {"rewarded", "", "", "", "ski", "spare"}}});
    EXPECT_EQ(meta::obj().unitAds[4], "ski");
    EXPECT_EQ(more.count(engine::log_level::error), 0) << "a longer list is fine";
}

TEST_F(config, the_asset_check_reports_configuration_levels_and_items) {
    // Two bow prices against the three steps below, which carry no cost themselves. Steps 0 and 1
    // find a price here; step 2 does not and is reported.
    assets.write("info", {{"bowUpgradesCosts", {10, 20}}, {"giftReward", true}});
    assets.write("meta", {{"m_fly_float", {{"min", "low"}}}});
    assets.write(
        "items/bow",
        {{"item",
          {{"name", "bow"},
           {"group", "weabon"},
           {"upgradeConfig", {{"steps", {json::object(), json::object(), json::object()}}}}}}});
    // The item gives no name of its own, yet the wave that asks for swordm in level 1 is accepted.
    assets.write("items/swordm", {{"item", {{"group", "UNIT"}}}});
    assets.write("lvls/1", {{"waves", {wave("swordm", 2, 1), wave("archer", 2, 1)}}});
    // Levels 1 and 3 make a count of 2, since "x" is no number, so level 3 lies beyond the last
    // playable one. Its wave has a separate fault: "swordmm" is no known value at all, whereas
    // "archer" in level 1 is accepted as a value but has no catalogue item.
    assets.write("lvls/3", {{"waves", {wave("swordmm", 1, 1)}}});
    assets.write("lvls/x", {{"bonus", 1}});
    register_test_kinds();
    engine::log::capture cap;
    int faults = engine::assets::check_all();
    auto errors = cap.messages(engine::log_level::error);
    auto has = [&](const std::string& text) {
        for (auto& e : errors)
            if (e.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("assets/info.json: /giftReward: expected")) << ::testing::PrintToString(errors);
    EXPECT_TRUE(has("assets/meta.json: /m_fly_float/min: expected"));
    EXPECT_TRUE(has("assets/items/bow.json: /item/upgradeConfig/steps/2: no price"));
    EXPECT_TRUE(has("assets/lvls/1.json: /waves/1/name: no catalogue item named \"archer\""));
    EXPECT_TRUE(has("assets/lvls/3.json: levels are played from 1 to their count (2)"));
    EXPECT_TRUE(has("assets/lvls/3.json: /waves/0/name: unknown value \"swordmm\""));
    EXPECT_TRUE(has("assets/lvls/x.json: a level is named by its number"));
    // The counterpart to the faults above: the valid first wave of level 1 must not be reported
    // along with the second.
    EXPECT_FALSE(has("assets/lvls/1.json: /waves/0"));
    // check_all() returns the number of errors it logged, so the two must agree whatever else was
    // found.
    EXPECT_EQ(faults, static_cast<int>(errors.size()));
}

TEST_F(config, the_asset_check_holds_each_gift_to_what_its_button_promises) {
    struct row {
        int gift, gift2;
        std::vector<std::string> errors;
    } rows[] = {
        {150, 300, {}},
        {150,
         250,
         {"assets/info.json: /gift2: pays 250 but the menu's offer reads \"+300! gift\""}},
        {100,
         300,
         {"assets/info.json: /giftReward: pays 100 but the menu's offer reads \"+150 gift\""}},
    };
    register_test_kinds();
    for (const row& r : rows) {
        SCOPED_TRACE(r.gift2);
        assets.write("info", {{"giftReward", r.gift}, {"gift2", r.gift2}});
        engine::log::capture cap;
        EXPECT_EQ(engine::assets::check_all(), static_cast<int>(r.errors.size()));
        // Compares the whole list, so an additional message fails the row as surely as a missing
        // one. The capture is made inside the loop and starts empty for each row.
        EXPECT_EQ(cap.messages(engine::log_level::error), r.errors);
    }
}

TEST_F(config, the_authored_assets_pass_the_check_without_starting_a_game) {
    // The item list is static and outlives a test, so it is cleared first; otherwise items left by
    // an earlier game could make the empty() check below fail.
    reset_statics();
    // Points the database at the source tree's own assets instead of the fixture's directory, so
    // this test fails when an authored file has a fault.
    engine::assets::set_root(std::filesystem::path(ARROWKEEP_SOURCE_DIR) / "assets");
    engine::log::capture cap;
    EXPECT_EQ(engine::assets::check_all(), 0)
        << ::testing::PrintToString(cap.messages(engine::log_level::error));
    // The check has to judge items and levels from their files alone: no catalogue is filled as a
    // side effect, and no lookup by name is logged as failed.
    EXPECT_TRUE(game::king::items().empty());
    EXPECT_FALSE(cap.contains("no obj with name"));
}

}  // namespace
}  // namespace game_test
