// A store damaged or edited by hand: values no play can reach are written straight into the
// store, then the game starts on it. Gold saturates instead of wrapping round, a level never
// lacks its castle, guard or bow, and upgrade steps stay within what the item has.
#include <limits>

#include "engine/log/log.hpp"
#include "game/game_fixture.hpp"
#include "game/pref_keys.hpp"

namespace game_test {
namespace {

using game::itemType;
using game::king;

// Tests of a game started on a store with values that play does not produce. The fixture writes
// two levels and a catalogue with a default castle, guard and bow, plus a second castle and a
// second bow that are not selected. Most tests put their values straight into the store before
// start(), which is when they are read, and then check memory, the store and the captured
// warnings. Negative gold is corrected in memory only, while a missing selection is also written
// back.
constexpr int top = std::numeric_limits<int>::max();
constexpr int bottom = std::numeric_limits<int>::min();

json steps(int count) {
    json list = json::array();
    // The steps cost 0 here because the bow's prices come from bowUpgradesCosts in the info entry.
    for (int k = 0; k < count; ++k) list.push_back({{"cost", 0}, {"disabled", json::array()}});
    return list;
}

class tampered_store : public world_test {
protected:
    void SetUp() override {
        world_test::SetUp();
        assets.write("info", {{"bowUpgradesCosts", {80, 150, 250}}});
        assets.write("lvls/1", {{"bonus", 100}, {"waves", json::array()}});
        assets.write("lvls/2", {{"bonus", 100}, {"waves", json::array()}});
        auto selected = [](const char* group) {
            return json{{"group", group}, {"default_count", 1}, {"default_selected", true}};
        };
        assets.write("items/castle", {{"item", selected("castle")}});
        assets.write("items/stone", {{"item", {{"group", "castle"}}}});
        assets.write("items/guard", {{"item", selected("guard")}});
        json bow = selected("weabon");
        bow["upgradeConfig"] = {{"steps", steps(3)},
                                {"conts", {{{"type", "damage"}, {"valueInEachDelta", 1}}}}};
        assets.write("items/bow", {{"item", bow}});
        assets.write("items/fire", {{"item", {{"group", "weabon"}}}});
        test_player::install([this](itemType& it) { applied.push_back(it.name); });
    }
    engine::prefs& store() { return engine::prefs::global(); }
    static itemType& item(const std::string& name) { return *catalogue_item(name); }
    // What the game said of the saved progress (other services may warn of their own).
    static std::vector<std::string> said(const engine::log::capture& cap) {
        std::vector<std::string> out;
        for (auto& m : cap.messages(engine::log_level::warning))
            if (m.find("saved") != std::string::npos) out.push_back(m);
        return out;
    }
    std::vector<std::string> applied;
};

TEST_F(tampered_store, gold_at_the_top_stays_there_through_kills_and_the_level_bonus) {
    // Ten below the largest int, so a gain of 50 would pass it by 40. A plain sum would overflow,
    // which is undefined for a signed int.
    store().set(game::prefKeys::gold, top - 10);
    start();
    king::playLevel(1);
    king::setGoldGain(50);
    EXPECT_EQ(king::gold(), top);
    EXPECT_EQ(king::goldEarned(), 50);
    // Set by hand to one below the top, so the next gain of 7 has to saturate the level's own
    // count as well.
    king::goldEarned() = top - 1;
    king::setGoldGain(7);
    EXPECT_EQ(king::goldEarned(), top) << "the level's count saturates too";
    // The win adds the level's bonus of 100 to gold already at the top, and the result is what
    // reaches the store.
    king::delcareWin();
    EXPECT_EQ(king::gold(), top);
    EXPECT_EQ(store().get(game::prefKeys::gold), top);
}

TEST_F(tampered_store, a_negative_gold_is_taken_as_none_and_said_once) {
    for (int stored : {-1, bottom}) {
        SCOPED_TRACE(stored);
        // The scene and the game state of the previous value are dropped first, so each value
        // meets a start of its own.
        scene.reset();
        current_game.start();
        test_player::install();
        store().set(game::prefKeys::gold, stored);
        // The capture must exist before start(), because the warning is given while the progress
        // is loaded.
        engine::log::capture cap;
        start();
        EXPECT_EQ(king::gold(), 0);
        EXPECT_EQ(said(cap),
                  (std::vector<std::string>{"the saved gold is below 0 (" + std::to_string(stored) +
                                            "): it is taken as 0"}));
        EXPECT_EQ(store().get(game::prefKeys::gold), stored) << "the store is only read";
    }
}

TEST_F(tampered_store, a_group_the_store_leaves_without_a_selection_takes_its_default) {
    // Every castle, guard and bow put away: without the fallback nothing stands in a level
    // and it never ends.
    for (const char* name : {"castle", "stone", "guard", "bow", "fire"})
        store().set(std::string(game::prefKeys::itemSelected) + name, 0);
    engine::log::capture cap;
    start();
    // The default is restored in memory and written as 1, so the next start finds a selection and
    // has nothing to repair.
    for (const char* name : {"castle", "guard", "bow"}) {
        EXPECT_TRUE(item(name).selected) << name;
        EXPECT_EQ(store().get(std::string(game::prefKeys::itemSelected) + name), 1) << name;
    }
    EXPECT_FALSE(item("stone").selected);
    EXPECT_FALSE(item("fire").selected);
    EXPECT_EQ(said(cap), (std::vector<std::string>{
                             "the saved progress selects no castle: castle is selected again",
                             "the saved progress selects no guard: guard is selected again",
                             "the saved progress selects no bow: bow is selected again"}));
    applied.clear();
    king::playLevel(1);
    // Exactly one item of each group reaches the player, in this order.
    EXPECT_EQ(applied, (std::vector<std::string>{"castle", "guard", "bow"}));
}

TEST_F(tampered_store, another_selection_of_the_group_is_kept_and_nothing_is_said) {
    // A stored 0 for the default castle is no damage by itself: stone is selected, so the group
    // needs no fallback and no warning.
    store().set("select_castle", 0);
    store().set("select_stone", 1);
    engine::log::capture cap;
    start();
    EXPECT_TRUE(item("stone").selected);
    EXPECT_FALSE(item("castle").selected);
    EXPECT_TRUE(said(cap).empty());
}

TEST_F(tampered_store, an_upgrade_step_outside_the_items_steps_is_clamped_on_load) {
    // The bow has three steps, so 3 is the highest valid value: 4 and the largest int become 3,
    // and anything negative becomes 0. Each step adds 1 damage, which makes the expected damage
    // equal to the loaded step.
    struct row {
        int stored, loaded;
        float damage;  // the bow's damage rebuilt from the loaded step
    } rows[] = {{bottom, 0, 0}, {-1, 0, 0}, {0, 0, 0},  {2, 2, 2},
                {3, 3, 3},      {4, 3, 3},  {top, 3, 3}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.stored);
        store().set("it_bow", r.stored);
        // Called directly, without a start, so the same items are loaded again for each row. The
        // damage must be rebuilt each time and not added to that of the row before.
        king::loadItems();
        EXPECT_EQ(item("bow").currentUpgrade(), r.loaded);
        EXPECT_FLOAT_EQ(item("bow").bowCofig.arrowDamage, r.damage);
    }
}

TEST_F(tampered_store, a_bow_loaded_from_a_negative_step_sells_its_first_step) {
    store().set("it_bow", bottom);
    store().set(game::prefKeys::gold, 1000);
    start();
    king::currentOpenedItem() = catalogue_item("bow");
    king::local()->_upgradeCurrentItem();
    // The step is loaded as 0, so the sale leads to step 1 at the first price: 1000 less 80 is
    // 920. Counting on from the stored number would have left a negative step in the store.
    EXPECT_EQ(item("bow").currentUpgrade(), 1);
    EXPECT_EQ(store().get("it_bow"), 1);
    EXPECT_EQ(king::gold(), 920);
}

}  // namespace
}  // namespace game_test
