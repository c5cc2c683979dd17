// Levels and their waves, and the spawner that runs them.
#include <algorithm>

#include "contracts/level.hpp"
#include "engine/log/log.hpp"
#include "game_fixture.hpp"
#include "weapons/sword.hpp"

namespace game_test {
namespace {

using game::enemy_spawner;
using game::king;
using game::level;

// Shared by the tests in this file and outliving each of them, so SetUp empties it.
std::vector<std::string> announced;
// Records every new enemy kind shown to the player.
struct announcements final : game::purchases_service {
    // A null item is recorded as an empty string, which lets a test tell "announced without an
    // item" from "not announced".
    game::outcome showNewUnit(game::itemType* item) override {
        announced.push_back(item ? item->name : "");
        return game::outcome::done;
    }
} record_announcement;

// Builds the list directly, without a level asset. The rows share one period and offset, so waves
// with different timing take separate calls whose results are joined.
game::wave_list waves_of(std::initializer_list<std::pair<game::enemy_name, int>> rows,
                         float period = 1, float offset = 0) {
    game::wave_list out;
    for (auto [name, count] : rows) {
        auto w = std::make_shared<game::wave>();
        w->name = name;
        w->count = count;
        w->period = period;
        w->offset = offset;
        out.push_back(w);
    }
    return out;
}

TEST(levels, the_kill_target_counts_a_ram_as_four) {
    using game::enemy_name;
    // Five swordsmen count one each and two rams four each: 5 + 2 * 4 = 13.
    EXPECT_EQ(level::getEnemiesCount(waves_of({{enemy_name::swordm, 5}, {enemy_name::ram, 2}})),
              13);
    EXPECT_EQ(level::getEnemiesCount({}), 0);
}

TEST(levels, the_wave_length_is_the_latest_end_of_any_wave) {
    auto a = waves_of({{game::enemy_name::swordm, 3}}, 4, 10);
    auto b = waves_of({{game::enemy_name::archer, 30}}, 1, 0);
    // The first wave ends at 10 + 3 * 4 = 22 and this one at 0 + 30 * 1 = 30, so the wave with the
    // earlier offset decides the length.
    a.push_back(b[0]);
    EXPECT_FLOAT_EQ(level::getWavesLength(a), 30);
    EXPECT_FLOAT_EQ(level::getWavesLength({}), 0);
}

class spawning : public world_test {
protected:
    void SetUp() override {
        world_test::SetUp();
        announced.clear();
        // Only swordm and archer get an items entry below. The other kinds can be spawned but have
        // no catalogue item to announce.
        assets.write("units/swordm", unit_asset("swordm"));
        assets.write("units/archer", unit_asset("archer", {{"ranged", true}, {"range", 10}}));
        assets.write("units/spearm",
                     unit_asset("spearm", {{"ranged", true}, {"range", 10}, {"melee", true}}));
        assets.write("units/fly_bomb", unit_asset("fly_bomb", {{"fly", 1}}));
        assets.write("items/swordm", {{"item", {{"group", "UNIT"}}}});
        assets.write("items/archer", {{"item", {{"group", "UNIT"}}}});
    }
    // Writes the level, starts the world on the first call only, and plays the level. A test can
    // therefore write further assets before its first call, and a later call replays in the same
    // scene.
    void play(std::vector<json> waves, int number = 1) {
        assets.write("lvls/" + std::to_string(number),
                     {{"bonus", 10}, {"waves", json(std::move(waves))}});
        if (!scene) {
            start();
            game::services::install(&record_announcement);
        }
        // The limit is raised to cover the level asked for before it is played, and is never
        // lowered.
        king::maxLevels() = std::max(king::maxLevels(), number);
        king::playLevel(number);
    }
    // Creation times are recorded on the world's clock; this turns them into seconds after t0.
    std::vector<double> spawn_times_since(double t0) {
        std::vector<double> out;
        for (double t : test_unit::created_at()) out.push_back(t - t0);
        return out;
    }
    // Dereferences the current spawner without a check, so call it only after play() has started
    // the world.
    enemy_spawner& spawner() { return *enemy_spawner::local(); }
};

TEST_F(spawning, a_wave_begins_at_its_offset_or_one_period_later) {
    for (bool wait : {false, true}) {
        // The list of creation times outlives a replay, so without this the second pass would also
        // see the first pass's three units.
        test_unit::created_at().clear();
        play({wave("swordm", 3, 4, 10, wait)});
        double t0 = engine::time::get().fixed_time();
        seconds(30);
        auto times = spawn_times_since(t0);
        ASSERT_EQ(times.size(), 3u) << wait;
        // With offset 10 and period 4 the units come at 10, 14 and 18, or at 14, 18 and 22 when
        // the wave waits. Both fit in the 30 seconds played.
        double first = wait ? 14 : 10;
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(times[k], first + 4 * k, 0.05) << wait << " " << k;
    }
}

TEST_F(spawning, a_wave_of_nobody_never_begins) {
    play({wave("swordm", 0, 1, 0)});
    seconds(3);
    EXPECT_TRUE(test_unit::created_at().empty());
    EXPECT_TRUE(announced.empty());
    EXPECT_FALSE(spawner().waves[0]->hasStarted);
}

TEST_F(spawning, waves_with_the_same_offset_spawn_in_the_same_step_in_list_order) {
    play({wave("archer", 1, 1, 2), wave("swordm", 1, 1, 2)});
    seconds(3);
    auto& times = test_unit::created_at();
    ASSERT_EQ(times.size(), 2u);
    // Exact equality is meant: both units carry the time of the same fixed step.
    EXPECT_EQ(times[0], times[1]);
    EXPECT_EQ(announced, (std::vector<std::string>{"archer", "swordm"}));
    auto units = scene->find_all<test_unit>();
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[0]->owner().name(), "archer");
}

TEST_F(spawning, a_restart_runs_the_waves_again_but_announces_nothing_twice) {
    play({wave("swordm", 2, 1, 0)});
    seconds(3);
    EXPECT_EQ(test_unit::created_at().size(), 2u);
    // Played directly, since the level asset has not changed. Counter and timer go back to zero,
    // and a wave with offset 0 has already started before any step is run.
    king::playLevel(1);
    EXPECT_EQ(spawner().waves[0]->counter, 0);
    EXPECT_EQ(spawner().waves[0]->timer, 0);
    EXPECT_TRUE(spawner().waves[0]->hasStarted);
    seconds(3);
    // Creation times add up over the restart: two units from the first run and two from the
    // second.
    EXPECT_EQ(test_unit::created_at().size(), 4u);
    EXPECT_EQ(announced, (std::vector<std::string>{"swordm"}));
}

TEST_F(spawning, a_kind_without_a_catalogue_item_is_announced_as_nobody) {
    play({wave("fly_bomb", 1, 1, 0)});
    seconds(0.1);
    // fly_bomb has no items entry, so the recorder is given null and notes an empty name.
    EXPECT_EQ(announced, (std::vector<std::string>{""}));
}

TEST_F(spawning, the_level_hands_its_own_waves_and_targets_to_the_spawner) {
    play({wave("swordm", 5, 4, 0), {{"name", "ram"}, {"count", 2}, {"period", 1}, {"offset", 3}}});
    // Five swordsmen and two rams make 5 + 2 * 4 = 13. The length is the later of 0 + 5 * 4 = 20
    // and 3 + 2 * 1 = 5.
    EXPECT_EQ(king::currentLevelMaxEnemys(), 13);
    EXPECT_FLOAT_EQ(king::currentLevelMaxTime(), 20);
    ASSERT_TRUE(king::currentLevelInfo());
    // The lists hold shared pointers, so equality means the very same wave objects and not copies
    // with equal values.
    EXPECT_EQ(spawner().waves, king::currentLevelInfo()->waves);
    EXPECT_EQ(level::load(1), king::currentLevelInfo());  // loaded once, shared
    EXPECT_EQ(level::load(7), nullptr);
    EXPECT_EQ(king::currentLevelInfo()->bonus, 10);
}

TEST_F(spawning, the_spawner_stands_at_the_right_edge_of_the_world) {
    play({});
    frames(1);
    EXPECT_FLOAT_EQ(spawner().owner().position().x, game::info::world_rect().max().x + 1);
    EXPECT_FLOAT_EQ(spawner().owner().position().y, -5);
}

TEST_F(spawning, ground_units_stand_on_the_spawner_and_flyers_at_a_spawn_point) {
    play({wave("swordm", 1, 1, 0), wave("fly_bomb", 6, 0.1f, 0)});
    seconds(1);
    engine::vec3 spot = spawner().owner().position();
    // A set folds equal heights together, so six flyers leave just the two heights of the spawn
    // points, 6 and 8 above the spawner.
    std::set<float> flyer_heights;
    for (test_unit* u : scene->find_all<test_unit>()) {
        game::bounds b = u->world_bounds();
        if (u->fly) {
            flyer_heights.insert(b.min().y);
            EXPECT_FLOAT_EQ(b.min().x, spot.x);
        } else {
            EXPECT_FLOAT_EQ(b.min().x, spot.x);
            EXPECT_FLOAT_EQ(b.min().y, spot.y);
            // ground_pos gives the unit's own position for standing on the spot, which need not be
            // the corner of its bounds checked above.
            EXPECT_EQ(enemy_spawner::ground_pos(*u), u->owner().position().xy());
        }
    }
    EXPECT_EQ(flyer_heights, (std::set<float>{spot.y + 6, spot.y + 8}));
}

TEST_F(spawning, ranged_enemies_get_a_shortened_range_melee_and_swords_keep_theirs) {
    play({wave("archer", 20, 0.05f, 0), wave("spearm", 3, 0.05f, 0)});
    seconds(2);
    // Starts at the full range, so the check after the loop fails unless at least one archer was
    // clearly shortened.
    float lowest = 10;
    for (test_unit* u : scene->find_all<test_unit>()) {
        if (u->melee) {
            EXPECT_EQ(u->range, 10);
            continue;
        }
        EXPECT_GE(u->range, 9);
        EXPECT_LE(u->range, 10);
        lowest = std::min(lowest, u->range);
    }
    EXPECT_LT(lowest, 9.9f);

    // The first run's units must go, or their shortened ranges would fail the second loop.
    for (test_unit* u : scene->find_all<test_unit>()) scene->destroy(u->owner());
    // Archers that carry a sword keep their reach like any swordsman.
    json armed = unit_asset("archer", {{"ranged", true}, {"range", 10}});
    armed["components"].push_back({{"type", "sword"}});
    assets.write("units/archer", armed);
    assets.write("weabons/sword", {{"name", "blade"}});
    king::playLevel(1);
    seconds(2);
    int armed_archers = 0;
    for (test_unit* u : scene->find_all<test_unit>()) {
        EXPECT_EQ(u->range, 10);
        armed_archers += u->owner().get_component<game::sword>() != nullptr;
    }
    // Proves that the sword really was on all twenty archers, so the unchanged ranges above are
    // down to it.
    EXPECT_EQ(armed_archers, 20);
}

TEST_F(spawning, a_missing_unit_asset_is_reported_and_its_enemies_never_come) {
    engine::log::capture cap;
    play({wave("catapult", 2, 0.5f, 0)});
    seconds(2);
    // The counter moves on even when no unit can be made, so the wave still finishes, with one
    // error for each missing enemy.
    EXPECT_EQ(spawner().waves[0]->counter, 2);
    EXPECT_TRUE(test_unit::created_at().empty());
    auto errors = cap.messages(engine::log_level::error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "no units/catapult");
    auto first_error = std::find_if(cap.entries().begin(), cap.entries().end(), [](const auto& e) {
        return e.level == engine::log_level::error;
    });
    // The log entry carries the spawner as its source, so the message can be traced to the
    // component that raised it.
    EXPECT_EQ(first_error->source, &spawner());
}

TEST_F(spawning, an_ultra_wave_hands_each_enemy_its_variant) {
    // Written before play(), which starts the world. The list has no super_2, so the archer that
    // asks for it below must come without a variant.
    assets.write("info", {{"ultras",
                           {{{"type", "speed_2"}, {"effects", {{{"prop", "speed"}, {"value", 2}}}}},
                            {{"type", "health_2_5"}}}}});
    json ultra = wave("swordm", 1, 1, 0);
    ultra["ultra"] = "health_2_5";
    json missing = wave("archer", 1, 1, 0);
    missing["ultra"] = "super_2";
    play({ultra, missing});
    seconds(0.1);
    for (test_unit* u : scene->find_all<test_unit>()) {
        if (u->owner().name() == "swordm") {
            ASSERT_TRUE(u->ultra);
            EXPECT_EQ(u->ultra->type, game::ultraType::health_2_5);
        } else {
            EXPECT_FALSE(u->ultra);
        }
    }
}

TEST_F(spawning, a_flyer_without_spawn_points_is_reported_and_still_comes) {
    play({wave("fly_bomb", 1, 1, 0)});
    while (spawner().owner().child_count() > 0) scene->destroy_now(*spawner().owner().child(0));
    frames(1);  // the destroyed points leave at the end of the frame
    // Capturing starts only now, so the message has to come from the replay without spawn points.
    engine::log::capture cap;
    king::playLevel(1);
    seconds(0.1);
    EXPECT_TRUE(cap.contains("no spawn in spawner"));
    EXPECT_EQ(test_unit::created_at().size(), 1u);
}

}  // namespace
}  // namespace game_test
