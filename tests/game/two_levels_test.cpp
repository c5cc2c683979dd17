// Levels played one after the other in one process, each started and torn down as the program
// does it: whatever the order, the second level finds nothing of the first.
#include "game_fixture.hpp"
#include "shipped_level.hpp"
#include "units/unit.hpp"

namespace game_test {
namespace {

using game::king;

enum class ending { win, loss };

class two_levels : public shipped_game {
protected:
    // Level 1 of the authored game with the built-in player, to its result. For a loss the
    // guard dies a few seconds in, with arrows already in the air and enemies on the field.
    json play(ending end) {
        json out = play_shipped_level(1, 0.8f, 7, [end](int frame) {
            if (end == ending::loss && frame == 60 * 6)
                if (auto* guard = dynamic_cast<game::unit*>(king::currentGuard().get()))
                    guard->kill();
        });
        game::static_state::reset_all();
        return out;
    }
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
