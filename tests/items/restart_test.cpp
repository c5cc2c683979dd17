// Progress survives a restart: what one process stores, the program started next on the same
// data folder finds, item by item.
#include "game/game_fixture.hpp"
#include "game/pref_keys.hpp"
#include "support/run_program.hpp"

namespace game_test {
namespace {

namespace fs = std::filesystem;
using game::king;

using test_support::run_program;

// Checks that progress stored by one process is found by the next, by running the real program on
// a data folder made for the test. The test process plays first, in its own scene and with the
// store opened on a file in that folder. It then closes the store, starts the program headless on
// the same folder and compares the JSON report with a snapshot of its own state. Both sides use
// the shipped assets, so the items have the same names in each.
class restart : public ::testing::Test {
protected:
    void SetUp() override {
        register_test_kinds();
        current_game.start();
        // The process number and the test's name keep runs at the same time out of each other's
        // folders. Anything left there by an earlier run is removed before use.
        data_ = fs::temp_directory_path() /
                ("arrowkeep-restart-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(data_);
        fs::create_directories(data_);
        // The asset root is shared by the whole process, so the old one is kept and put back in
        // TearDown.
        previous_root_ = engine::assets::root();
        engine::assets::set_root(fs::path(ARROWKEEP_SOURCE_DIR) / "assets");
    }
    void TearDown() override {
        // The scene goes first, while the game state its objects use still stands, and the store
        // is closed before the folder with its file is deleted.
        scene_.reset();
        current_game.stop();
        engine::prefs::global().close();
        engine::assets::set_root(previous_root_);
        fs::remove_all(data_);
    }
    fs::path store_file() const { return data_ / "prefs.sqlite"; }
    json program_report() {
        auto r = run_program("--headless --seconds 0.5 --report - --data-dir " + data_.string());
        // Only an EXPECT, so a failed run shows its output. If that output is not JSON, the parse
        // below throws and ends the test.
        EXPECT_EQ(r.status, 0) << r.out;
        return json::parse(r.out);
    }
    void start_game() {
        scene_ = std::make_unique<engine::scene>();
        ASSERT_TRUE(engine::assets::load_scene("scenes/main", *scene_));
    }
    game::itemType& item(const std::string& name) {
        for (auto& it : king::items())
            if (it->name == name) return *it;
        throw std::runtime_error("no item " + name);
    }
    void step(double s) {
        // Adding 0.5 rounds to the nearest whole step: 0.6 seconds become 36 steps of a sixtieth.
        for (int k = 0; k < static_cast<int>(s * 60 + 0.5); ++k) scene_->step(1.0 / 60);
    }
    // Has the same shape as the program's report, so the items can be compared as one JSON value.
    json progress_now() {
        json items = json::object();
        for (auto& it : king::items())
            items[it->name] = {{"count", it->currentCount},
                               {"selected", it->selected},
                               {"upgrade", it->currentUpgrade()}};
        return {
            {"gold", king::gold()}, {"unlocked_level", king::unlockedLevel()}, {"items", items}};
    }

    fs::path data_, previous_root_;
    game_test::test_game current_game;
    std::unique_ptr<engine::scene> scene_;
};

TEST_F(restart, the_programs_first_start_writes_the_defaults_under_the_known_keys) {
    json report = program_report();
    engine::prefs saved(store_file());
    ASSERT_TRUE(saved.persistent());
    // The default of -1 makes a missing key fail, where a default of 0 could pass for a stored
    // value.
    EXPECT_EQ(saved.get("gaegoepipg", -1), report["gold"].get<int>());
    EXPECT_EQ(saved.get("gaegoepipg", -1), game::info::i().defaultGold);
    EXPECT_EQ(saved.get("fakufeo", -1), game::info::i().defaultUnlockedLevel);
    EXPECT_EQ(saved.get("iekov", -1), 0);
    for (auto& [name, state] : report["items"].items()) {
        for (const char* prefix : {"item_", "it_", "select_", "ni"})
            EXPECT_FALSE(saved.has(prefix + name)) << prefix << name;
    }
    // A second run changes nothing.
    EXPECT_EQ(program_report()["items"], report["items"]);
}

TEST_F(restart, progress_made_in_one_process_is_what_the_next_one_finds) {
    ASSERT_TRUE(engine::prefs::global().open(store_file()));
    start_game();
    ASSERT_GE(king::maxLevels(), 1);

    // Win level 1 by killing its whole kill target.
    king::playLevel(1);
    // Units made by hand stand in for the waves. Each one killed counts towards the target, so the
    // level is won without waiting for enemies to arrive.
    for (int k = 0; k < king::currentLevelMaxEnemys(); ++k) {
        engine::object& o = scene_->create("enemy");
        auto& u = o.add_component<test_unit>();
        o.add_component<game::gain>().gold_on_kill = 2;
        u.kill();
    }
    step(0.6);
    ASSERT_EQ(king::declaredResult(), true);
    ASSERT_EQ(king::unlockedLevel(), 2);

    king::setGold(king::gold() + 1000);
    king::setItemUpg(item("bow"), 2);
    king::setItemCount(item("archer"), 3);
    king::setSelectedItem(item("castle_stone"), true);
    // Taken after the last change and before the scene is destroyed, because it reads the live
    // items.
    json expected = progress_now();
    EXPECT_FALSE(item("castle").selected);
    scene_.reset();
    // Closed before the program starts, so the two processes do not hold the file at the same
    // time.
    engine::prefs::global().close();

    json report = program_report();
    EXPECT_EQ(report["gold"], expected["gold"]);
    EXPECT_EQ(report["unlocked_level"], expected["unlocked_level"]);
    EXPECT_EQ(report["items"], expected["items"]);
    // Fixed numbers as well, since the comparison above would also pass if a change had failed to
    // take effect on both sides.
    EXPECT_EQ(report["items"]["bow"]["upgrade"], 2);
    EXPECT_EQ(report["items"]["archer"]["count"], 3);
    EXPECT_EQ(report["items"]["castle"]["selected"], false);
    EXPECT_EQ(report["items"]["castle_stone"]["selected"], true);
}

}  // namespace
}  // namespace game_test
