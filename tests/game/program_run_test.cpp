// The program from the outside: a headless run of level 1 from its asset, and the asset check.
#include "contracts/level.hpp"
#include "game_fixture.hpp"
#include "support/run_program.hpp"

namespace game_test {
namespace {

namespace fs = std::filesystem;

using test_support::run_program;

TEST(program_run, a_headless_level_run_reports_the_levels_kill_target_and_wave_length) {
    fs::path data = fs::temp_directory_path() / ("arrowkeep-level-" + std::to_string(::getpid()));
    fs::remove_all(data);
    auto r =
        run_program("--headless --level 1 --seconds 30 --report - --data-dir " + data.string());
    ASSERT_EQ(r.status, 0) << r.out;
    json report = json::parse(r.out);

    asset_dir keep_root;  // restores the root afterwards
    engine::assets::set_root(fs::path(ARROWKEEP_SOURCE_DIR) / "assets");
    auto level = game::level::load(1);
    ASSERT_TRUE(level);
    EXPECT_EQ(report["level"], 1);
    EXPECT_EQ(report["kill_target"], game::level::getEnemiesCount(level->waves));
    EXPECT_FLOAT_EQ(report["wave_length"].get<float>(), game::level::getWavesLength(level->waves));
    EXPECT_GT(report["kill_target"].get<int>(), 0);
    EXPECT_FALSE(report.contains("result"));  // nothing killed, nothing declared
    fs::remove_all(data);
}

TEST(program_run, the_asset_check_of_the_authored_assets_is_clean) {
    auto r = run_program("--check-assets");
    EXPECT_EQ(r.status, 0) << r.out;
}

}  // namespace
}  // namespace game_test
