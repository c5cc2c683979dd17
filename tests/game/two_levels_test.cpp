// Levels played one after the other in one process, each started and torn down as the program
// does it: whatever the order, the second level finds nothing of the first; and two game states
// in one process each play their level as that level plays alone.
#include "contracts/game_state.hpp"
#include "game_fixture.hpp"
#include "shipped_level.hpp"
#include "units/unit.hpp"

namespace game_test {
namespace {

using game::king;

enum class ending { win, loss };

class two_levels : public shipped_game {
protected:
    // `level` of the authored game with the built-in player, to its result, in the game state
    // installed now. For a loss the guard dies a few seconds in, with arrows already in the air
    // and enemies on the field.
    json play_here(int level, ending end = ending::win) {
        json out = play_shipped_level(level, 0.8f, 7, [end](int frame) {
            if (end == ending::loss && frame == 60 * 6)
                if (auto* guard = dynamic_cast<game::unit*>(king::currentGuard().get()))
                    guard->kill();
        });
        game::renew_own_game();
        return out;
    }
    // The same in a game state of its own, made for the level and gone after it.
    json play(int level, ending end = ending::win) {
        game::state fresh;
        return play_here(level, end);
    }
};

TEST_F(two_levels, a_win_and_a_loss_in_either_order_leave_nothing_to_the_next) {
    json win_first = play(1, ending::win);
    json loss_after_win = play(1, ending::loss);
    json loss_first = play(1, ending::loss);
    json win_after_loss = play(1, ending::win);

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
    EXPECT_FALSE(king::declaredResult().has_value());
    EXPECT_FALSE(king::declareValue().has_value());
    EXPECT_EQ(king::currentKilled(), 0);
    EXPECT_EQ(king::totalShootedArrows(), 0);
    EXPECT_EQ(king::goldEarned(), 0);
}

TEST_F(two_levels, two_game_states_in_one_process_each_play_their_level_as_it_plays_alone) {
    const json third_alone = play(3);
    const json fifth_alone = play(5);
    // Far enough apart that one leaking into the other would show.
    ASSERT_NE(third_alone["level"], fifth_alone["level"]);
    ASSERT_NE(third_alone["kill_target"], fifth_alone["kill_target"]);
    ASSERT_EQ(third_alone["results"].size(), 1u);
    ASSERT_FALSE(third_alone["screens_shown"].empty());

    game::state first;
    const json third = play_here(3);
    json fifth;
    {
        game::state second;  // the first stays alive meanwhile, uninstalled
        fifth = play_here(5);
        EXPECT_EQ(&game::part<king::kept>(), &second.part<king::kept>());
    }
    EXPECT_EQ(&game::part<king::kept>(), &first.part<king::kept>()) << "the first is back";
    EXPECT_EQ(third, third_alone);
    EXPECT_EQ(fifth, fifth_alone);

    // What the upper layers keep of the first game is as it was when its level ended: the
    // second game changed none of it. (What the layers below keep is reset between games.)
    json again;
    game::report(again);
    for (const char* key : {"level", "kill_target", "wave_length", "gold", "results", "levels_won",
                            "purchases", "upgrades", "screens_shown", "items"})
        EXPECT_EQ(again[key], third[key]) << key;
    EXPECT_EQ(again["ads"]["interstitials"], third["ads"]["interstitials"]);
    EXPECT_EQ(again["ads"]["rewarded_loads"], third["ads"]["rewarded_loads"]);
}

}  // namespace
}  // namespace game_test
