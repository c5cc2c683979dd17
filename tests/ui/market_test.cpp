// The market, the buy and upgrade boxes, the enemy screen and the viewer, with the purchases
// and upgrades their buttons make and the first showing of an enemy kind.
#include "ui/market_fixture.hpp"

namespace game_test {
namespace {

using game::item_status;
using game::king;

// The catalogue has an item for each case: plain is owned and held, fire is for sale, stone and
// boss wait for a level, later has no level yet, secret is hidden, and the three UNIT items belong
// to the enemy screen. It is written before start_market(), which each test calls itself.
class market : public market_world {
protected:
    void SetUp() override {
        market_world::SetUp();
        assets.write("items/plain", starting_weapon("plain"));
        // The steps' own costs are 0, while the upgrade test expects 80 and 150, the
        // bowUpgradesCosts of the fixture. The second step disables reload, so its row must vanish
        // once the first step is paid.
        json steps = json::array(
            {{{"cost", 0}, {"disabled", json::array()}}, {{"cost", 0}, {"disabled", {"reload"}}}});
        // shownName packs a label and a value split by ';'. From "reload;-0.1 s;x" the box shows
        // the label reload and the value -0.1 s, and the x after the second ';' is dropped.
        json conts = json::array(
            {{{"type", "damage"}, {"valueInEachDelta", 1}, {"shownName", "damage;+5"}},
             {{"type", "reload"}, {"valueInEachDelta", -0.1}, {"shownName", "reload;-0.1 s;x"}}});
        assets.write("items/fire",
                     market_item("fire", "weabon", 1, 120,
                                 {{"upgradeConfig", {{"steps", steps}, {"conts", conts}}}}));
        assets.write("items/stone", market_item("stone", "castle", 3, 400));
        // An unlock_at of -1 means that no level opens the item: its status is soon whatever the
        // player has reached.
        assets.write("items/later", market_item("later", "trap", -1, 10));
        // Its unlock level of 1 would put it near the head of the list, so its absence there comes
        // from the hide flag.
        assets.write("items/secret", market_item("secret", "wall", 1, 10, {{"hide", true}}));
        assets.write("items/boss", market_item("boss", "ULTRA", 7, 10));
        assets.write("items/runner", market_item("runner", "UNIT", 3, 0));
        assets.write("items/giant", market_item("giant", "UNIT", -1, 0));
        assets.write("items/walker", market_item("walker", "UNIT", 1, 0));
        // The 4 is the gold for a kill, which the viewer shows as the walker's cost; the item's
        // own cost is 0.
        assets.write("units/walker", unit_asset("walker", json::object(), 4));
    }
    // Skips the market and the click on a tile. The item must be set before the box is shown,
    // since the box and the purchase both work on currentOpenedItem.
    void open_buy(const std::string& name) {
        king::currentOpenedItem() = item(name);
        game::market_screens::show(game::screen::form_buy);
    }
    game::form_buy& buy_box() { return *game::form::getForm<game::form_buy>(); }
    game::form_upgrade& upgrade_box() { return *game::form::getForm<game::form_upgrade>(); }
};

TEST_F(market, lists_the_sellable_items_cheapest_unlock_first_and_the_coming_ones_last) {
    start_market();
    king::local()->_store();
    std::vector<std::string> names;
    // A plain ascending sort would put later, at -1, in front of everything; it has to come after
    // boss at 7.
    for (auto& it : game::form_market::notEnemies()) names.push_back(it->name);
    // fire and plain unlock at 1 (catalogue order kept), stone at 3, boss at 7, later at -1;
    // the hidden wall and the enemy kinds get no tile.
    EXPECT_EQ(names, (std::vector<std::string>{"fire", "plain", "stone", "boss", "later"}));
    EXPECT_EQ(market_form().myItems.size(), names.size());
    EXPECT_TRUE(market_form().shown());
}

// The unlocked level is set before _store(), so the tiles are filled for a player at level 1. The
// checks compare each tile's texts, lock, marker and button with the status of its item.
TEST_F(market, tiles_show_each_status) {
    king::local() = {};
    start_market();
    king::unlockedLevel() = 1;
    king::local()->_store();
    struct row {
        const char* item;
        item_status status;
        const char* name;
        const char* cost;
        const char* lock_at;
        bool lock, marker, interactable;
    };
    // A price appears only on an item that can be bought now, and a level only on a blocked one:
    // stone costs 400 but shows just "lvl 3" while level 1 is unlocked. An item still to come
    // loses even its name.
    const row rows[] = {
        {"plain", item_status::selected, "plain shown", "", "", false, true, true},
        {"fire", item_status::unlocked, "fire shown", "120", "", false, false, true},
        {"stone", item_status::blocked, "stone shown", "", "lvl 3", true, false, false},
        {"boss", item_status::blocked, "boss shown", "", "lvl 7", true, false, false},
        {"later", item_status::soon, "Soon", "", "", true, false, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.item);
        auto& t = tile(r.item);
        EXPECT_EQ(t.m_item->status(), r.status);
        EXPECT_EQ(text(t.nameText), r.name);
        EXPECT_EQ(text(t.costText), r.cost);
        EXPECT_EQ(text(t.unlockAtText), r.lock_at);
        EXPECT_EQ(t.locked->active_self(), r.lock);
        EXPECT_EQ(t.selected->active_self(), r.marker);
        EXPECT_EQ(t.button()->interactable, r.interactable);
        // Both tile colours have a green of 1, so the red decides: 0 for the selected tile and 1
        // for the rest.
        EXPECT_EQ(t.back->color.g == 1 && t.back->color.r == 0, r.status == item_status::selected);
    }
}

TEST_F(market, an_unlocked_tile_opens_the_buy_box_and_an_owned_one_its_panel) {
    start_market();
    king::local()->_store();
    tile("fire").button()->click();
    ASSERT_TRUE(buy_box().shown());
    EXPECT_EQ(buy_box().currentItem, item("fire"));
    EXPECT_EQ(text(buy_box().card.costText), "120");
    EXPECT_EQ(text(buy_box().card.discreptText), "fire story");
    EXPECT_TRUE(game::form_viewer::backdrop()->active_self()) << "the dark backdrop comes up";
    // Cancelling takes down the box and the backdrop but leaves currentOpenedItem set, unlike a
    // completed purchase, which clears it to null.
    king::local()->_cancelPurchase();
    EXPECT_FALSE(buy_box().shown());
    EXPECT_FALSE(game::form_viewer::backdrop()->active_self());
    EXPECT_EQ(king::currentOpenedItem(), item("fire")) << "a cancelled purchase keeps the item";

    tile("plain").button()->click();
    EXPECT_TRUE(tile("plain").onClickObj->active_self());
    EXPECT_EQ(market_form().currentOnClickObj.get(), tile("plain").onClickObj.get());
}

TEST_F(market, buying_with_too_little_gold_changes_nothing) {
    start_market();
    // One coin below the price of 120, the closest amount that must be refused.
    king::gold() = 119;
    open_buy("fire");
    king::local()->_confirmPurchase();
    EXPECT_EQ(tip_texts(), std::vector<std::string>{"no enough coins"});
    EXPECT_EQ(king::gold(), 119);
    EXPECT_EQ(item("fire")->currentCount, 0);
    // Not even a zero count may be saved by a refused purchase.
    EXPECT_FALSE(store().has("item_fire"));
    EXPECT_TRUE(buy_box().shown()) << "the box stays open";
}

TEST_F(market, buying_with_exactly_enough_gold_owns_and_selects_the_weapon) {
    start_market();
    // Exactly the price: the purchase must accept gold equal to the cost and leave 0, not ask for
    // more than the cost.
    king::gold() = 120;
    open_buy("fire");
    king::local()->_confirmPurchase();
    EXPECT_EQ(king::gold(), 0);
    EXPECT_EQ(store().get(game::prefKeys::gold), 0);
    // The count goes under item_ and the choice under select_, each followed by the item's name.
    // Buying a weapon also sets the old one's choice to 0, so just one stays selected.
    EXPECT_EQ(store().get("item_fire"), 1);
    EXPECT_EQ(store().get("select_fire"), 1);
    EXPECT_EQ(store().get("select_plain"), 0) << "the previous weapon is put away";
    EXPECT_TRUE(item("fire")->selected);
    EXPECT_EQ(tip_texts(),
              (std::vector<std::string>{"yes you bought fire shown", "yes new weabon owned"}));
    EXPECT_EQ(tip().writes.back().first, "text");
    EXPECT_FALSE(buy_box().shown());
    EXPECT_EQ(king::currentOpenedItem(), nullptr);
    EXPECT_FLOAT_EQ(king::adTimer(), game::info::i().aDS_Show_Set.buy_item);
}

TEST_F(market, buying_a_castle_does_not_select_it) {
    start_market();
    // Stone unlocks at level 3. With 1000 gold and a cost of 400, 600 must remain, and only the
    // count may change, not the selection.
    king::unlockedLevel() = 3;
    king::gold() = 1000;
    open_buy("stone");
    king::local()->_confirmPurchase();
    EXPECT_EQ(item("stone")->currentCount, 1);
    EXPECT_FALSE(item("stone")->selected);
    EXPECT_EQ(king::gold(), 600);
}

TEST_F(market, the_select_button_equips_an_owned_item) {
    start_market();
    king::unlockedLevel() = 3;
    // Makes the item owned without a purchase, and before _store(), so the tile comes up as an
    // owned one.
    king::setItemCount(*item("stone"), 1);
    king::local()->_store();
    tile("stone").selectButton->click();
    EXPECT_TRUE(item("stone")->selected);
    EXPECT_EQ(store().get("select_stone"), 1);
    EXPECT_EQ(tile("stone").m_item->status(), item_status::selected);
    EXPECT_FALSE(tile("stone").selectButton->owner().active_self())
        << "an item that cannot be left has no select button once selected";
}

// The gold traces the steps: 100 - 80 leaves 20, which does not cover 150; 150 - 150 leaves 0;
// after both steps 5000 stays 5000.
TEST_F(market, upgrading_pays_each_step_until_the_last) {
    start_market();
    king::gold() = 100;
    king::setItemCount(*item("fire"), 1);
    king::currentOpenedItem() = item("fire");
    game::market_screens::show(game::screen::form_upgrade);
    auto& box = upgrade_box();
    EXPECT_EQ(text(box.label), "upgrade fire shown");
    EXPECT_EQ(text(box.progressText), "0 / 2");
    EXPECT_EQ(text(box.costText), "80");
    EXPECT_EQ(text(box.labelTexts[0]), "damage");
    EXPECT_EQ(text(box.valuesTexts[0]), "+5");
    EXPECT_EQ(text(box.valuesTexts[1]), "-0.1 s") << "the value ends at a second ';'";
    EXPECT_FALSE(box.textsParent->child(2)->active_self()) << "a row with no content is hidden";

    king::local()->_upgradeCurrentItem();
    EXPECT_EQ(king::gold(), 20);
    // it_fire saves the number of upgrade steps, while item_fire saves how many the player owns;
    // the two keys are easy to mix up.
    EXPECT_EQ(store().get("it_fire"), 1);
    EXPECT_EQ(tip_texts().back(), "yes upgrade complete!!");
    EXPECT_EQ(text(box.progressText), "1 / 2");
    EXPECT_EQ(text(box.costText), "150");
    EXPECT_FALSE(box.textsParent->child(1)->active_self()) << "step 1 does not improve the reload";

    king::local()->_upgradeCurrentItem();
    EXPECT_EQ(tip_texts().back(), "not enough coins");
    EXPECT_EQ(king::gold(), 20);
    EXPECT_EQ(item("fire")->currentUpgrade(), 1);

    king::gold() = 150;
    king::local()->_upgradeCurrentItem();
    EXPECT_EQ(king::gold(), 0);
    EXPECT_EQ(store().get("it_fire"), 2);
    EXPECT_EQ(text(box.costText), "completed");
    EXPECT_EQ(text(box.progressText), "2 / 2");
    EXPECT_FLOAT_EQ(box.progressPointer->fill_amount, 1);
    EXPECT_FALSE(box.upgradeButton->owner().active_self());
    EXPECT_EQ(text(engine::handle<engine::ui_text>(
                  box.laterButton->owner().get_component_in_children<engine::ui_text>(true))),
              "great");
    // With no next step to describe, all three rows are hidden.
    for (int r = 0; r < 3; ++r) EXPECT_FALSE(box.textsParent->child(r)->active_self());

    king::gold() = 5000;
    king::local()->_upgradeCurrentItem();
    EXPECT_EQ(king::gold(), 5000) << "past the last step nothing is sold";
    EXPECT_EQ(store().get("it_fire"), 2);
    king::local()->_okUpgrade();
    EXPECT_FALSE(box.shown());
}

TEST_F(market, closing_it_during_a_level_goes_back_to_the_level) {
    start_market();
    // In a level: the menu closed for good, as a level start closes it.
    game::services::screens().close_window(false);
    // The flag alone stands for the level here; no level is started.
    king::isGame() = true;
    king::local()->_store();
    king::local()->_closeWindow();
    EXPECT_FALSE(market_form().shown());
    EXPECT_FALSE(screen(game::screen::form_main).shown());
}

TEST_F(market, the_enemy_screen_lists_the_coming_kinds_first_then_latest_first) {
    start_market(true);
    king::unlockedLevel() = 3;
    king::local()->_enemies();
    std::vector<std::string> names;
    for (auto& it : game::form_enemy::enemies()) names.push_back(it->name);
    // Coming kinds lead here, whereas the market puts coming items last. After giant at -1 the
    // order falls from runner at 3 to walker at 1, so index 2 below is the walker.
    EXPECT_EQ(names, (std::vector<std::string>{"giant", "runner", "walker"}));
    auto* enemies = game::form::getForm<game::form_enemy>();
    ASSERT_EQ(enemies->myItems.size(), 3u);
    EXPECT_EQ(text(enemies->myItems[0]->nameText), "Soon");
    EXPECT_FALSE(enemies->myItems[0]->button->interactable);

    enemies->myItems[2]->button->click();
    auto* viewer = game::form::getForm<game::form_viewer>();
    ASSERT_TRUE(viewer->shown());
    EXPECT_EQ(text(viewer->card.nameText), "walker shown");
    EXPECT_EQ(text(viewer->card.costText), "4") << "the gold one kill pays";
}

TEST_F(market, a_new_enemy_kind_is_announced_once_per_installation) {
    start_market(true);
    auto walker = item("walker");
    ASSERT_TRUE(walker->isNew);
    king::showNewUnit(walker.get());
    auto* viewer = game::form::getForm<game::form_viewer>();
    EXPECT_TRUE(king::isPause());
    EXPECT_TRUE(viewer->shown());
    EXPECT_EQ(viewer->currentItem, walker);
    // This saved mark silences the second call below and lasts into the next start, where isNew is
    // false.
    EXPECT_TRUE(store().has("niwalker"));
    king::local()->_okEnemy();
    EXPECT_FALSE(king::isPause()) << "the announcement's pause ends with its OK";
    EXPECT_FALSE(viewer->shown());

    king::showNewUnit(walker.get());
    EXPECT_FALSE(king::isPause()) << "a kind is announced once";
    king::showNewUnit(item("plain").get());
    king::showNewUnit(nullptr);
    EXPECT_FALSE(viewer->shown()) << "only enemy kinds are announced";

    // The next start of the game finds the kind announced.
    scene.reset();
    // Starts the game's state again while the preferences stay. The items are then looked up anew,
    // because the walker held above belongs to the first run. The runner was never announced and
    // must still be new.
    current_game.start();
    start_market(true);
    EXPECT_FALSE(item("walker")->isNew);
    EXPECT_TRUE(item("runner")->isNew);
}

}  // namespace
}  // namespace game_test
