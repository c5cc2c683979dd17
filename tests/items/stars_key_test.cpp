// The most stars each level was won with, kept in the store under its own key per level.
#include "game/game_fixture.hpp"
#include "game/pref_keys.hpp"

namespace game_test {
namespace {

using game::king;

class stars_key : public world_test {
protected:
    void SetUp() override {
        world_test::SetUp();
        for (int n = 1; n <= 12; ++n) assets.write("lvls/" + std::to_string(n), json::object());
        start();
    }
    engine::prefs& store() { return engine::prefs::global(); }
};

// Stored files depend on the key: "stars_" followed by the level's number.
TEST_F(stars_key, a_levels_best_stars_live_under_stars_and_its_number) {
    EXPECT_EQ(std::string(game::prefKeys::levelStars), "stars_");
    king::recordLevelStars(4, 2);
    king::recordLevelStars(12, 3);
    EXPECT_EQ(store().get("stars_4", -1), 2);
    EXPECT_EQ(store().get("stars_12", -1), 3);
    EXPECT_FALSE(store().has("stars_1")) << "a level never won has no key";

    // What an earlier installation stored is what the level list reads.
    store().set("stars_7", 1);
    EXPECT_EQ(king::levelBestStars(7), 1);
    EXPECT_EQ(king::levelBestStars(4), 2);
    EXPECT_EQ(king::levelBestStars(1), 0);
}

}  // namespace
}  // namespace game_test
