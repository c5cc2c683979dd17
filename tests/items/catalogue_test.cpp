// The catalogue: item status, upgrade steps, loading with saved state, and the three
// operations that change counts, selections and upgrades.
#include "engine/log/log.hpp"
#include "game/game_fixture.hpp"
#include "game/pref_keys.hpp"

namespace game_test {
namespace {

using game::item_groups;
using game::item_status;
using game::itemType;
using game::king;
using game::upgradeContentType;

std::vector<std::string> applied;

// A step carries its own price of 5 and the content types it must not raise.
json step(std::vector<std::string> disabled = {}) { return {{"cost", 5}, {"disabled", disabled}}; }

// Only the second step disables damage, so counting damage steps shows which ones were used. A bow
// selected by default is also owned, with a count of 1.
json bow_item(const std::string& name, bool selected = false, int steps = 3) {
    json list = json::array();
    for (int k = 0; k < steps; ++k)
        list.push_back(
            step(k == 1 ? std::vector<std::string>{"damage"} : std::vector<std::string>{}));
    return {{"item",
             {{"name", name},
              {"group", "weabon"},
              {"default_count", selected ? 1 : 0},
              {"default_selected", selected},
              {"bowCofig", {{"arrowDamage", 1}, {"newReloadTime", 0.4}}},
              {"upgradeConfig",
               {{"steps", list},
                {"conts",
                 {{{"type", "damage"}, {"valueInEachDelta", 2}},
                  {{"type", "targetsCount"}, {"valueInEachDelta", 1.7}}}}}}}}};
}

class catalogue : public ::testing::Test {
protected:
    void SetUp() override {
        register_test_kinds();
        current_game.start();
        // The store is shared by the whole process and several tests expect keys to be absent, so
        // it is closed both before and after each test.
        engine::prefs::global().close();
        applied.clear();
        game_test::test_player::install([](itemType& it) { applied.push_back(it.name); });
        // Two shared prices only, fewer than the three steps of a default bow, plus the icon for
        // items that have none of their own.
        assets.write("info",
                     {{"bowUpgradesCosts", {80, 150}}, {"defaultIconSprite", "icons/none"}});
    }
    void TearDown() override {
        current_game.stop();
        engine::prefs::global().close();
    }
    // Finds the item by name in the loaded catalogue, so call it after loadItems(). An unknown
    // name throws, which fails the test with that name in the message.
    itemType& item(const std::string& name) {
        for (auto& it : king::items())
            if (it->name == name) return *it;
        throw std::runtime_error("no item " + name);
    }
    engine::prefs& store() { return engine::prefs::global(); }
    asset_dir assets;
    game_test::test_game current_game;
};

TEST_F(catalogue, status_by_unlock_level_selection_and_count) {
    // The rows fix the precedence: an unlock level of -1 beats everything, then a level not
    // reached yet beats selection, and selection beats the count. Among the rest, a count above
    // zero means bought, while zero or a negative count means merely unlocked.
    struct row {
        int unlock_at, unlocked;
        bool selected;
        int count;
        item_status status;
    } rows[] = {
        {-1, 99, true, 3, item_status::soon},     {5, 4, true, 1, item_status::blocked},
        {5, 5, true, 0, item_status::selected},   {1, 1, false, 0, item_status::unlocked},
        {1, 1, false, -2, item_status::unlocked}, {1, 3, false, 1, item_status::bought},
    };
    for (const row& r : rows) {
        itemType it;
        it.unlock_at = r.unlock_at;
        it.selected = r.selected;
        it.currentCount = r.count;
        // status() compares against this shared value, so it has to be set before the call.
        king::unlockedLevel() = r.unlocked;
        EXPECT_EQ(it.status(), r.status) << r.unlock_at << " " << r.unlocked;
    }
}

TEST_F(catalogue, upgrade_steps_rebuild_the_weapon_values_from_the_pristine_copy) {
    assets.write("items/bow", bow_item("bow"));
    king::loadItems();
    itemType& bow = item("bow");
    EXPECT_FLOAT_EQ(bow.bowCofig.arrowDamage, 1);
    bow.currentUpgrade(2);
    // Step 0 adds damage; step 1 has damage disabled; both add 1 target (1.7 truncated).
    EXPECT_FLOAT_EQ(bow.bowCofig.arrowDamage, 3);
    EXPECT_EQ(bow.bowCofig.targetsCount, 2);
    // Rebuilt from the authored 1, steps 0 and 2 give 1 + 2 + 2 = 5. Adding them to the current 3
    // would give 7.
    bow.currentUpgrade(3);
    EXPECT_FLOAT_EQ(bow.bowCofig.arrowDamage, 5);
    EXPECT_EQ(bow.bowCofig.targetsCount, 3);
    bow.currentUpgrade(0);  // does not reset
    EXPECT_FLOAT_EQ(bow.bowCofig.arrowDamage, 5);
    EXPECT_EQ(bow.currentUpgrade(), 0);
    bow.currentUpgrade(4);  // beyond the steps: values stay, the number is kept
    EXPECT_FLOAT_EQ(bow.bowCofig.arrowDamage, 5);
    EXPECT_EQ(bow.currentUpgrade(), 4);
    // The pristine copy must never take upgrades itself, or every later rebuild would start too
    // high.
    EXPECT_FLOAT_EQ(bow.origin->bowCofig.arrowDamage, 1);
}

TEST_F(catalogue, default_upgrade_steps_count_once) {
    json asset = bow_item("bow");
    asset["item"]["default_upgrade"] = 1;
    assets.write("items/bow", asset);
    king::loadItems();
    itemType& bow = item("bow");
    EXPECT_FLOAT_EQ(bow.bowCofig.arrowDamage, 3);
    // The default step is part of the three and is not added on top: had it gone into the pristine
    // copy, the damage would end at 7.
    king::setItemUpg(bow, 3);
    EXPECT_FLOAT_EQ(bow.bowCofig.arrowDamage, 5);  // steps 0 and 2, from the authored 1
}

TEST_F(catalogue, loading_takes_defaults_then_the_saved_state) {
    assets.write("items/bow", bow_item("", true));
    assets.write("items/bow-fire", bow_item("bow-fire"));
    assets.write("items/keep", {{"item", {{"group", "castle"}, {"default_count", 2}}}});
    assets.write("icons/keep", json::object());
    // A saved 0 is a real value and overrides the default count of 1 and the default selection;
    // only an absent key leaves the default in place.
    store().set("item_bow", 0);
    store().set("select_bow", 0);
    store().set("select_bow-fire", 1);
    store().set("it_bow", 2);
    // The key joins prefix and name without an underscore. The bow has no such key and therefore
    // counts as new.
    store().set("nikeep", 0);
    king::loadItems();
    itemType& bow = item("bow");  // named after its asset
    EXPECT_EQ(bow.currentCount, 0);
    EXPECT_FALSE(bow.selected);
    EXPECT_EQ(bow.currentUpgrade(), 2);
    // Two saved steps are applied during loading: step 0 adds 2 to the authored 1, and step 1 has
    // damage disabled.
    EXPECT_FLOAT_EQ(bow.bowCofig.arrowDamage, 3);
    EXPECT_TRUE(bow.isNew);
    EXPECT_EQ(bow.icon, "icons/none");
    EXPECT_TRUE(item("bow-fire").selected);
    itemType& keep = item("keep");
    EXPECT_EQ(keep.currentCount, 2);
    EXPECT_FALSE(keep.isNew);
    // An icon asset of the item's own name exists, so it wins over the default that the bow
    // received.
    EXPECT_EQ(keep.icon, "icons/keep");
}

TEST_F(catalogue, every_item_pays_the_shared_price_for_its_kth_step) {
    assets.write("items/bow", bow_item("bow", false, 3));
    king::loadItems();
    auto& steps = item("bow").upgradeConfig->steps;
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].cost, 80);
    EXPECT_EQ(steps[1].cost, 150);
    EXPECT_EQ(steps[2].cost, 5);  // beyond the price list: its own price
}

TEST_F(catalogue, an_enemy_item_takes_its_gold_from_the_unit_template_when_asked) {
    assets.write("units/swordm", unit_asset("swordm", json::object(), 3));
    assets.write("items/swordm", {{"item", {{"group", "UNIT"}}}});
    assets.write("items/ghost", {{"item", {{"group", "UNIT"}}}});
    assets.write("items/bow", bow_item("bow"));
    // The capture starts before loading, so it can show that the warning comes from reading the
    // gold and not from loadItems().
    engine::log::capture cap;
    king::loadItems();
    // Loading the catalogue builds no template; a missing one is told when its gold is read.
    EXPECT_TRUE(cap.messages(engine::log_level::warning).empty());
    EXPECT_EQ(item("swordm").gainGold(), 3);
    EXPECT_EQ(item("ghost").gainGold(), 0);
    // Read twice on purpose: the log must hold a single warning, so a failed lookup is reported
    // once.
    EXPECT_EQ(item("ghost").gainGold(), 0);
    // A bow is not in the UNIT group, so it gives 0 without a lookup or a warning.
    EXPECT_EQ(item("bow").gainGold(), 0);
    EXPECT_EQ(cap.messages(engine::log_level::warning),
              (std::vector<std::string>{"no obj with name ghost"}));
    EXPECT_TRUE(cap.messages(engine::log_level::error).empty());
}

TEST_F(catalogue, selecting_a_background_deselects_every_other) {
    for (const char* name : {"day", "dusk", "night"})
        assets.write(
            std::string("items/") + name,
            {{"item",
              {{"group", "background"}, {"default_selected", std::string(name) == "day"}}}});
    assets.write("items/keep", {{"item", {{"group", "castle"}, {"default_selected", true}}}});
    king::loadItems();
    king::setSelectedItem(item("night"), true);
    // Only the newly selected item is applied; the ones it pushes out change their flag and saved
    // value but never reach the player.
    EXPECT_EQ(applied, (std::vector<std::string>{"night"}));
    EXPECT_TRUE(item("night").selected);
    EXPECT_FALSE(item("day").selected);
    EXPECT_FALSE(item("dusk").selected);
    EXPECT_TRUE(item("keep").selected);
    EXPECT_EQ(store().get("select_night", -1), 1);
    EXPECT_EQ(store().get("select_day", -1), 0);
    // Dusk was not selected before, yet a 0 is saved for it: the whole group is written, while the
    // castle gets no key.
    EXPECT_EQ(store().get("select_dusk", -1), 0);
    EXPECT_FALSE(store().has("select_keep"));
    EXPECT_FALSE(king::_selected_come_from_local());
}

TEST_F(catalogue, the_weapon_is_only_deselected_by_selecting_another) {
    assets.write("items/bow", bow_item("bow", true));
    assets.write("items/bow-fire", bow_item("bow-fire"));
    king::loadItems();
    // The request is ignored entirely, with no flag changed and nothing saved, so the player is
    // never left without a weapon.
    king::setSelectedItem(item("bow"), false);
    EXPECT_TRUE(item("bow").selected);
    EXPECT_FALSE(store().has("select_bow"));

    // One call saves the count, selects the new weapon, deselects the old one and applies the new
    // one exactly once.
    king::setItemCount(item("bow-fire"), 1);  // buying a weapon selects it
    EXPECT_EQ(store().get("item_bow-fire"), 1);
    EXPECT_TRUE(item("bow-fire").selected);
    EXPECT_FALSE(item("bow").selected);
    EXPECT_EQ(store().get("select_bow", -1), 0);
    EXPECT_EQ(applied, (std::vector<std::string>{"bow-fire"}));
}

TEST_F(catalogue, buying_a_castle_does_not_select_it) {
    assets.write("items/keep", {{"item", {{"group", "castle"}}}});
    king::loadItems();
    // Unlike a weapon, a castle only gains the count, so it must be selected by a separate call.
    king::setItemCount(item("keep"), 1);
    EXPECT_EQ(item("keep").currentCount, 1);
    EXPECT_FALSE(item("keep").selected);
    EXPECT_TRUE(applied.empty());
}

TEST_F(catalogue, an_upgrade_is_stored_rebuilt_and_applied_at_once) {
    assets.write("items/bow", bow_item("bow", true));
    king::loadItems();
    king::setItemUpg(item("bow"), 1);
    EXPECT_EQ(store().get("it_bow"), 1);
    EXPECT_FLOAT_EQ(item("bow").bowCofig.arrowDamage, 3);
    // The item is applied again after an upgrade, as the player would otherwise keep the old
    // values.
    EXPECT_EQ(applied, (std::vector<std::string>{"bow"}));
}

TEST_F(catalogue, a_set_up_error_while_selecting_leaves_the_selection_alone) {
    assets.write("items/g1", {{"item", {{"group", "guard"}, {"default_selected", true}}}});
    assets.write("items/g2", {{"item", {{"group", "guard"}}}});
    king::loadItems();
    // Replaces the recording player with one that refuses every item.
    game_test::test_player::install(
        [](itemType&) { throw std::runtime_error("never apply guard without castle"); });
    engine::log::capture cap;
    // The exception must not escape: it is logged, and neither guard's flag nor the store may show
    // the attempt. Saving the selection before a successful apply would break this.
    king::setSelectedItem(item("g2"), true);
    EXPECT_TRUE(cap.contains("never apply guard without castle"));
    EXPECT_TRUE(item("g1").selected);
    EXPECT_FALSE(item("g2").selected);
    EXPECT_FALSE(store().has("select_g2"));
}

TEST_F(catalogue, bow_values_by_content_and_their_sum) {
    game::bowConfig a;
    a.arrowDamage = 2;
    a.targetsCount = 3;
    a.bowExtra = 1;
    a.sforce = 9;
    EXPECT_FLOAT_EQ(a.getByType(upgradeContentType::damage), 2);
    // The reload time was not set above, so this is the default of a new configuration.
    EXPECT_FLOAT_EQ(a.getByType(upgradeContentType::reload), 0.4f);
    EXPECT_FLOAT_EQ(a.getByType(upgradeContentType::targetsCount), 3);
    EXPECT_FLOAT_EQ(a.getByType(upgradeContentType::bowArrowsCount), 1);
    EXPECT_FLOAT_EQ(a.getByType(upgradeContentType::bowExtraMinus), 0);
    EXPECT_FLOAT_EQ(a.getByType(upgradeContentType::none), 0);
    game::bowConfig b = a.copy();
    // Adding a to its own copy doubles each summed field: 2 + 2, 0.4 + 0.4 and 3 + 3.
    b.sum(a);
    EXPECT_FLOAT_EQ(b.arrowDamage, 4);
    EXPECT_FLOAT_EQ(b.newReloadTime, 0.8f);
    EXPECT_EQ(b.targetsCount, 6);
    EXPECT_FLOAT_EQ(b.sforce, 9);  // not added
}

TEST_F(catalogue, a_copy_shares_the_steps_but_not_the_weapon_values) {
    itemType it;
    // A new item already has an upgrade configuration, so it can be filled without creating one.
    it.upgradeConfig->steps.push_back({});
    auto c = it.copy();
    c->bowCofig.arrowDamage = 7;
    EXPECT_EQ(it.bowCofig.arrowDamage, 0);
    // Both items hold the same configuration object, so changing a step through one is seen by the
    // other, while the weapon values stay separate.
    EXPECT_EQ(c->upgradeConfig, it.upgradeConfig);
}

}  // namespace
}  // namespace game_test
