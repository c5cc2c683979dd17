// What gold buys and what pays it: an upgrade at the edge of its price, a bought background,
// and the menu's gifts paying what their button promises.
#include <fstream>

#include "ads/king_ads.hpp"
#include "game/game_fixture.hpp"
#include "game/pref_keys.hpp"

namespace game_test {
namespace {

using game::itemType;
using game::king;

// Tests of spending and earning gold, run on a small catalogue written before the game starts: a
// bow with two upgrade steps and two backgrounds, of which day is owned and selected by default.
// The purchase tests set the gold, name the opened item and call the matching method on the local
// king, then compare the gold in memory, the store and the item's own state. The player installed
// in SetUp adds the name of each item it is handed to `applied`. The gift test instead reads the
// menu's label and checks that the ad reward pays the same sum.
class economy : public world_test {
protected:
    void SetUp() override {
        world_test::SetUp();
        assets.write("info", {{"bowUpgradesCosts", {80, 150}}});
        json steps = json::array({{{"cost", 0}, {"disabled", json::array()}},
                                  {{"cost", 0}, {"disabled", json::array()}}});
        assets.write("items/bow", {{"item",
                                    {{"group", "weabon"},
                                     {"default_count", 1},
                                     {"default_selected", true},
                                     {"upgradeConfig", {{"steps", steps}}}}}});
        for (const char* name : {"day", "night"})
            assets.write(std::string("items/") + name,
                         {{"item",
                           {{"group", "background"},
                            {"cost", 40},
                            {"default_count", std::string(name) == "day" ? 1 : 0},
                            {"default_selected", std::string(name) == "day"}}}});
        test_player::install([this](itemType& it) { applied.push_back(it.name); });
    }
    engine::prefs& store() { return engine::prefs::global(); }
    static std::shared_ptr<itemType> item(const std::string& name) { return catalogue_item(name); }
    std::vector<std::string> tips() {
        std::vector<std::string> out;
        // The pointer form of any_cast gives null for a value of another type, so writes that are
        // not text are skipped instead of throwing.
        for (auto& [key, value] : screen(game::screen::form_toolTip).writes)
            if (const auto* text = std::any_cast<std::string>(&value)) out.push_back(*text);
        return out;
    }
    std::vector<std::string> applied;
};

TEST_F(economy, an_upgrade_is_sold_for_its_price_and_not_a_coin_less) {
    struct row {
        int gold;
        bool sold;
    } rows[] = {{79, false}, {80, true}, {81, true}, {0, false}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.gold);
        // Each row needs a fresh game and an empty store: the last row expects no it_bow key,
        // although the two rows before it sold the upgrade.
        scene.reset();
        current_game.start();
        store().close();
        test_player::install();
        start();
        king::setGold(r.gold);
        king::currentOpenedItem() = item("bow");
        king::local()->_upgradeCurrentItem();
        // Gold of 80 leaves 0 and 81 leaves 1, while 79 stays 79. The store must agree with memory
        // in both outcomes.
        EXPECT_EQ(king::gold(), r.sold ? r.gold - 80 : r.gold);
        EXPECT_EQ(store().get(game::prefKeys::gold), king::gold());
        EXPECT_EQ(item("bow")->currentUpgrade(), r.sold ? 1 : 0);
        EXPECT_EQ(store().has("it_bow"), r.sold);
        EXPECT_EQ(tips().back(), r.sold ? "yes upgrade complete!!" : "not enough coins");
    }
}

TEST_F(economy, a_bought_background_is_selected_as_a_bought_bow_is) {
    start();
    king::setGold(100);
    // Whatever start() applied is dropped here, so the list checked at the end holds only what the
    // purchase caused.
    applied.clear();
    king::currentOpenedItem() = item("night");
    king::local()->_confirmPurchase();
    EXPECT_EQ(king::gold(), 60);
    EXPECT_EQ(item("night")->currentCount, 1);
    EXPECT_TRUE(item("night")->selected);
    EXPECT_FALSE(item("day")->selected);
    // The default of -1 tells a missing key from a stored 0: buying night must write day's
    // deselection too.
    EXPECT_EQ(store().get("select_night", -1), 1);
    EXPECT_EQ(store().get("select_day", -1), 0);
    EXPECT_EQ(applied, (std::vector<std::string>{"night"})) << "shown at once";
}

TEST_F(economy, each_gift_on_the_menu_pays_what_its_button_promises) {
    // The game's own gifts.
    std::ifstream shipped(std::string(ARROWKEEP_SOURCE_DIR) + "/assets/info.json");
    json game_info = json::parse(shipped);
    assets.write("info",
                 {{"giftReward", game_info.at("giftReward")}, {"gift2", game_info.at("gift2")}});
    for (float share : {0.0f, 1.0f}) {
        SCOPED_TRACE(share);
        scene.reset();
        current_game.start();
        // The two ends of the share leave nothing to chance: 0 must show giftLabel and 1 must show
        // gift2Label.
        assets.write("meta", {{"precentToShowGift2", share}});
        start();
        connect_offers();
        king::playLevel(0);
        const std::string promise = label("gift");
        EXPECT_EQ(promise, share > 0 ? king::gift2Label : king::giftLabel);
        king::setGold(1000);
        // The reward is named by hand and the callback called directly, so no ad has to play.
        king::currentAdReward() = king::currentAdName();
        game::king_ads::Instance_OnAdRewarded();
        EXPECT_EQ(king::gold() - 1000, king::promisedGold(promise)) << promise;
    }
    EXPECT_EQ(king::promisedGold("+300! gift"), 300);
    EXPECT_EQ(king::promisedGold("+150 gift"), 150);
}

}  // namespace
}  // namespace game_test
