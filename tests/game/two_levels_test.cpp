// Levels played one after the other in one process, each started and torn down as the program
// does it: whatever the order, the second level finds nothing of the first.
#include "ads/ad_host.hpp"
#include "engine/audio/audio.hpp"
#include "engine/input/input_system.hpp"
#include "engine/physics/physics_world.hpp"
#include "game_fixture.hpp"
#include "units/unit.hpp"

namespace game_test {
namespace {

using game::king;

enum class ending { win, loss };

class two_levels : public ::testing::Test {
protected:
    void SetUp() override {
        register_test_kinds();
        previous_root_ = engine::assets::root();
        engine::assets::set_root(std::filesystem::path(ARROWKEEP_SOURCE_DIR) / "assets");
        engine::assets::clear_cache();
        engine::audio::use_silent_backend();
        game::services::reset();
        game::install_services();
    }
    void TearDown() override {
        reset_statics();
        engine::prefs::global().close();
        engine::assets::set_root(previous_root_);
        engine::assets::clear_cache();
    }

    // Level 1 of the authored game with the built-in player, to its result. For a loss the
    // guard dies a few seconds in, with arrows already in the air and enemies on the field.
    json play(ending end) {
        game::static_state::reset_all();
        engine::prefs::global().close();  // nothing saved by one level reaches the next
        engine::random::seed(7);
        game::use_offline_ads(false);
        json out;
        {
            engine::input_system input(engine::input_source::scripted);
            engine::scene world;
            engine::physics_world physics(world);
            world.add_system(input);
            EXPECT_TRUE(engine::assets::load_scene("scenes/main", world));
            std::string error;
            game::boot_options options;
            options.level = 1;
            options.autoplay = 0.8f;
            EXPECT_TRUE(game::boot(world, options, error)) << error;
            for (int frame = 0; frame < 60 * 120 && !game::finished(); ++frame) {
                world.step(1.0 / 60);
                if (end == ending::loss && frame == 60 * 6)
                    if (auto* guard = dynamic_cast<game::unit*>(king::currentGuard.get()))
                        guard->kill();
            }
            EXPECT_TRUE(game::finished());
            game::report(out);
        }
        game::static_state::reset_all();
        return out;
    }

    std::filesystem::path previous_root_;
};

TEST_F(two_levels, a_win_and_a_loss_in_either_order_leave_nothing_to_the_next) {
    json win_first = play(ending::win);
    json loss_after_win = play(ending::loss);
    json loss_first = play(ending::loss);
    json win_after_loss = play(ending::win);

    ASSERT_EQ(win_first["result"], "win");
    ASSERT_EQ(loss_first["result"], "lose");
    // The two endings differ in what a leak would carry over.
    EXPECT_GT(win_first["gold"], loss_first["gold"]);
    EXPECT_GT(win_first["kills"], loss_first["kills"]);
    EXPECT_GT(loss_first["shots"], 0);
    EXPECT_GT(loss_first["pool"]["copies"], 0);

    EXPECT_EQ(loss_after_win, loss_first);
    EXPECT_EQ(win_after_loss, win_first);
    for (const json* second : {&loss_after_win, &win_after_loss})
        EXPECT_EQ((*second)["results"].size(), 1u) << second->dump();

    // Torn down, a level leaves no result pending and no kills, shots or gold earned.
    EXPECT_FALSE(king::declaredResult.has_value());
    EXPECT_FALSE(king::declareValue.has_value());
    EXPECT_EQ(king::currentKilled(), 0);
    EXPECT_EQ(king::totalShootedArrows(), 0);
    EXPECT_EQ(king::goldEarned(), 0);
}

}  // namespace
}  // namespace game_test
