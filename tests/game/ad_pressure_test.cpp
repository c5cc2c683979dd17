// The interstitials' pressure: what a level's result and each deal in the market add to it.
#include <functional>

#include "game_fixture.hpp"

namespace game_test {
namespace {

using game::king;

// Plays level 1 anew before each deal, makes the deal and measures how far king::adTimer() moved.
// SetUp writes the shares, a unit, two levels and two items as JSON before it starts the game and
// connects the offers; the expected amounts are then taken from the loaded aDS_Show_Set. The two
// market deals go through king::currentOpenedItem(), which is set before the king confirms the
// purchase or upgrade.
class ad_pressure : public world_test {
protected:
    void SetUp() override {
        world_test::SetUp();
        // Shares that differ from each other and from the built-in ones.
        assets.write("info",
                     {{"aDS_Show_Set",
                       {{"win", 0.3}, {"lose", 0.2}, {"buy_item", 0.15}, {"upgradeItem", 0.05}}}});
        assets.write("units/swordm", unit_asset("swordm"));
        assets.write("lvls/1", {{"waves", json::array({wave("swordm", 2, 1, 1000)})}});
        assets.write("lvls/2", json::object());
        json steps = json::array({{{"cost", 30}}, {{"cost", 40}}});
        assets.write("items/keep", {{"item", {{"group", "castle"}, {"cost", 20}}}});
        assets.write("items/bow", {{"item",
                                    {{"group", "weabon"},
                                     {"default_count", 1},
                                     {"default_selected", true},
                                     {"upgradeConfig", {{"steps", steps}}}}}});
        start();
        connect_offers();
    }
    std::shared_ptr<game::itemType> item(const std::string& name) {
        for (auto& it : king::items())
            if (it->name == name) return it;
        // ADD_FAILURE rather than FAIL, because FAIL returns without a value and cannot stand in a
        // function that returns a pointer.
        ADD_FAILURE() << "no item " << name;
        return nullptr;
    }
};

TEST_F(ad_pressure, a_won_or_lost_level_a_purchase_and_an_upgrade_each_add_their_share) {
    const auto& share = game::info::i().aDS_Show_Set;
    struct deal {
        const char* what;
        std::function<void()> make;
        float adds;
    };
    const deal deals[] = {
        {"a win", [] { king::delcareWin(); }, share.win},
        {"a loss", [] { king::delcareLose(); }, share.lose},
        {"a purchase",
         [this] {
             king::currentOpenedItem() = item("keep");
             king::local()->_confirmPurchase();
         },
         share.buy_item},
        {"an upgrade",
         [this] {
             king::currentOpenedItem() = item("bow");
             king::local()->_upgradeCurrentItem();
         },
         share.upgradeItem},
    };
    // The loop compares with share itself, so it could also pass on built-in numbers; this stops
    // the test unless the authored 0.2 was loaded.
    ASSERT_FLOAT_EQ(share.lose, 0.2f) << "the configured shares";
    for (const deal& d : deals) {
        SCOPED_TRACE(d.what);
        king::playLevel(1);
        king::gold() = 500;
        // Read after the level has started, so that whatever starting it does to the timer stays
        // out of the difference.
        const float before = king::adTimer();
        d.make();
        EXPECT_NEAR(king::adTimer() - before, d.adds, 1e-5);
    }
    EXPECT_EQ(item("keep")->currentCount, 1);
    EXPECT_EQ(item("bow")->currentUpgrade(), 1);
}

}  // namespace
}  // namespace game_test
