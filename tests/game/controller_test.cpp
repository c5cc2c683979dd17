// The controller: start-up, level starts, kill accounting, the declared result and its stars.
#include "engine/core/layers.hpp"
#include "engine/log/log.hpp"
#include "engine/ui/ui_button.hpp"
#include "game/pref_keys.hpp"
#include "game_fixture.hpp"
#include "weapons/effect_life.hpp"

namespace game_test {
namespace {

using game::king;
using game::screen;

// Runs the controller on three small levels. Level n has a bonus of 10 * n and n + 1 enemies, so
// level 1 is won with two kills, level 2 with three and level 3 with four. Tests make units by
// hand, kill them, then let time pass until the pending result is declared.
class controller : public world_test {
protected:
    // The level assets are written before start(), which counts them. A test that needs other
    // levels or items drops the scene, writes its assets and calls start() again.
    void SetUp() override {
        world_test::SetUp();
        assets.write("units/swordm", unit_asset("swordm"));
        // Waves that never come during a test: kills are made by hand.
        for (int n = 1; n <= 3; ++n)
            assets.write(
                "lvls/" + std::to_string(n),
                {{"bonus", 10 * n}, {"waves", json::array({wave("swordm", n + 1, 1, 1000)})}});
        start();
        connect_offers();
    }
    engine::prefs& store() { return engine::prefs::global(); }
    // Registers a fresh unit as the current guard. That handle is what makes its death a loss
    // instead of a kill, so a test must call this before killing the unit.
    test_unit& guard() {
        test_unit& g = make_unit({-10, -5});
        king::currentGuard() = engine::handle<game::unit_contract>(&g);
        return g;
    }
    // Registers a fresh unit as the current castle, replacing the handle to an earlier one. Health
    // is a fraction, with 1 for a whole castle, and decides the defend star.
    test_unit& castle(float health = 1) {
        test_unit& c = make_unit({-12, -5});
        c.current_health = health;
        king::currentCastle() = engine::handle<game::unit_contract>(&c);
        return c;
    }
};

TEST_F(controller, start_up_loads_progress_and_opens_the_main_menu) {
    EXPECT_EQ(king::local().get(), scene->find("game")->get_component<king>());
    EXPECT_EQ(king::maxLevels(), 3);
    EXPECT_EQ(king::gold(), 50);
    EXPECT_EQ(king::unlockedLevel(), 1);
    // Level 0 is the main menu, which is why isGame() is false here.
    EXPECT_EQ(king::currentLevel(), 0);
    EXPECT_FALSE(king::isGame());
    EXPECT_EQ(engine::time::target_frame_rate(), 60);
    EXPECT_EQ(king::mainEffectsObject().get(), scene->find("effects"));
    EXPECT_GE(screen(screen::form_main).shows, 1);
    EXPECT_TRUE(screen(screen::form_main).shown());
    EXPECT_EQ(scene->find("button")->get_component<engine::ui_button>()->listener_count(), 1);
}

// The asset names sort as background, bow, castle, guard, which differs from the expected group
// order, so a catalogue left in name order would fail.
TEST_F(controller, the_catalogue_is_sorted_by_group) {
    scene.reset();
    current_game.start();
    assets.write("items/a_back", {{"item", {{"group", "background"}}}});
    assets.write("items/b_bow", {{"item", {{"group", "weabon"}}}});
    assets.write("items/c_keep", {{"item", {{"group", "castle"}}}});
    assets.write("items/d_guard", {{"item", {{"group", "guard"}}}});
    start();
    std::vector<std::string> names;
    for (auto& it : king::items()) names.push_back(it->name);
    EXPECT_EQ(names, (std::vector<std::string>{"c_keep", "d_guard", "b_bow", "a_back"}));
}

// Kept outside the fixture because the hook is a plain function without captures. It outlives a
// test, so each user clears it first.
std::vector<std::string> applied;
// Records the item before it may throw, so a failing item still shows in the list. The throw needs
// both the name and the wall group, which leaves ordinary guards unaffected.
void record_apply(game::itemType& it) {
    applied.push_back(it.name);
    if (it.name == "d_guard" && it.group == game::item_groups::wall)
        throw std::runtime_error("never apply guard without castle");
}

// The names run against the group order again, and b_bow is not selected by default, so it must
// stay out of the list.
TEST_F(controller, a_level_start_places_the_selected_items_in_catalogue_order) {
    scene.reset();
    current_game.start();
    applied.clear();
    assets.write("items/z_keep", {{"item", {{"group", "castle"}, {"default_selected", true}}}});
    assets.write("items/a_bow", {{"item", {{"group", "weabon"}, {"default_selected", true}}}});
    assets.write("items/m_guard", {{"item", {{"group", "guard"}, {"default_selected", true}}}});
    assets.write("items/b_bow", {{"item", {{"group", "weabon"}}}});
    test_player::install(record_apply);
    start();
    // start() has already applied the selection once. The list is then cleared, so the second
    // check sees just what playLevel(2) applies.
    EXPECT_EQ(applied, (std::vector<std::string>{"z_keep", "m_guard", "a_bow"}));
    applied.clear();
    king::playLevel(2);
    EXPECT_EQ(applied, (std::vector<std::string>{"z_keep", "m_guard", "a_bow"}));
}

// The first item succeeds, the second is recorded and throws, and the third is not reached. The
// error stays inside playLevel, and level 1 still becomes current.
TEST_F(controller, a_set_up_error_stops_the_remaining_items_and_is_logged) {
    applied.clear();
    test_player::install(record_apply);
    auto item = [](const char* name, game::item_groups g) {
        auto it = std::make_shared<game::itemType>();
        it->name = name;
        it->group = g;
        it->selected = true;
        return it;
    };
    // Replaces the catalogue directly after start-up, so the items are taken in the order given
    // here.
    king::items() = {item("a", game::item_groups::castle), item("d_guard", game::item_groups::wall),
                     item("z", game::item_groups::wall)};
    engine::log::capture cap;
    king::playLevel(1);
    EXPECT_EQ(applied, (std::vector<std::string>{"a", "d_guard"}));
    EXPECT_TRUE(cap.contains("never apply guard without castle"));
    EXPECT_EQ(king::currentLevel(), 1);
}

TEST_F(controller, levels_outside_the_list_are_ignored) {
    king::playLevel(1);
    int id = king::currentGlobalLevelID();
    // With three levels and the menu at 0, these are the nearest values outside the range. The
    // unchanged global id shows that no new start took place.
    for (int bad : {-1, 4}) {
        king::playLevel(bad);
        EXPECT_EQ(king::currentLevel(), 1);
        EXPECT_EQ(king::currentGlobalLevelID(), id);
    }
    king::playLevel(3);
    EXPECT_EQ(king::currentLevel(), 3);
    EXPECT_TRUE(king::isGame());
    EXPECT_EQ(king::currentLevelMaxEnemys(), 4);
}

// A gameo component marks an object as belonging to the level. The unmarked object must survive
// the next start, while the counters go back to zero and a paused clock runs again.
TEST_F(controller, a_level_start_resets_the_level_and_clears_its_objects) {
    king::playLevel(1);
    engine::object& debris = scene->create("debris");
    debris.add_component<game::gameo>();
    engine::object& kept = scene->create("kept");
    ASSERT_EQ(king::gameos().size(), 1u);
    king::totalShootedArrows() = 4;
    king::goldEarned() = 9;
    engine::time::set_scale(0);
    king::playLevel(2);
    // The registry is empty at once, but the object itself is looked for after a frame, when its
    // destruction has taken effect.
    EXPECT_TRUE(king::gameos().empty());
    EXPECT_EQ(king::totalShootedArrows(), 0);
    EXPECT_EQ(king::goldEarned(), 0);
    EXPECT_EQ(engine::time::scale(), 1);
    frames(1);
    EXPECT_EQ(scene->find("debris"), nullptr);
    EXPECT_EQ(scene->find("kept"), &kept);
}

// The remaining entry is compared by its owner, because a size of 1 would also fit if the wrong
// marker had been removed.
TEST_F(controller, a_level_marker_destroyed_on_its_own_leaves_the_registry) {
    engine::object& a = scene->create("a");
    a.add_component<game::gameo>();
    engine::object& b = scene->create("b");
    b.add_component<game::gameo>();
    scene->destroy(a);
    frames(1);
    ASSERT_EQ(game::gameo::all().size(), 1u);
    EXPECT_EQ(&game::gameo::all()[0]->owner(), &b);
}

TEST_F(controller, a_missing_level_asset_starts_a_level_without_waves) {
    king::playLevel(2);
    // Removed after start-up has counted three levels, so 3 is still a valid number but its asset
    // cannot be loaded. Level 2 went first to leave waves behind that must be cleared.
    assets.remove("lvls/3");
    king::playLevel(3);
    EXPECT_EQ(king::currentLevel(), 3);
    EXPECT_EQ(king::currentLevelInfo(), nullptr);
    EXPECT_TRUE(game::enemy_spawner::local()->waves.empty());
    EXPECT_EQ(king::currentLevelMaxEnemys(), 3);  // kept from level 2
}

// Gold starts at 50. The two kills pay 3 and 4 at once, giving 57, and the bonus of 10 follows
// when the win is declared, giving 67. The checks at 0.45 s and 0.55 s lie on either side of the
// half second.
TEST_F(controller, the_win_is_declared_half_a_second_after_the_last_kill) {
    king::playLevel(1);
    frames(1);
    test_unit& a = make_unit({5, -5}, true, 3);
    test_unit& b = make_unit({6, -5}, true, 4);
    a.kill();
    EXPECT_EQ(king::currentKilled(), 1);
    // declareValue() is an optional bool, so this asks whether a result is pending, not whether it
    // is a loss. A pending loss holds false and is compared with == false elsewhere.
    EXPECT_FALSE(king::declareValue());
    b.kill();
    ASSERT_EQ(king::declareValue(), true);
    EXPECT_FLOAT_EQ(king::toDeclare(), 0.5f);
    EXPECT_EQ(king::gold(), 57);
    EXPECT_EQ(king::goldEarned(), 7);
    seconds(0.45);
    EXPECT_FALSE(king::isGameFinish());
    seconds(0.1);
    EXPECT_TRUE(king::isGameFinish());
    EXPECT_EQ(king::declaredResult(), true);
    EXPECT_FALSE(king::declareValue());
    EXPECT_EQ(king::unlockedLevel(), 2);
    EXPECT_EQ(store().get(game::prefKeys::unlockedLevel), 2);
    EXPECT_EQ(king::gold(), 67);  // the kills and the level's bonus of 10
    EXPECT_EQ(store().get(game::prefKeys::gold), 67);
    EXPECT_TRUE(screen(screen::form_win).shown());
    EXPECT_FLOAT_EQ(king::adTimer(), 0.6f + 1.0f / 120 * 0.56f);
}

// A pending loss can still be overturned. After 0.3 s the second kill completes level 1, the value
// flips to true and the wait starts again at 0.5 s instead of running on with 0.2 s.
TEST_F(controller, the_last_kill_soon_after_the_guards_death_turns_the_loss_into_a_win) {
    king::playLevel(1);
    test_unit& g = guard();
    test_unit& a = make_unit({5, -5});
    test_unit& b = make_unit({6, -5});
    a.kill();
    g.kill();
    EXPECT_EQ(king::declareValue(), false);
    seconds(0.3);
    b.kill();
    EXPECT_EQ(king::declareValue(), true);
    EXPECT_FLOAT_EQ(king::toDeclare(), 0.5f);
    seconds(0.6);
    EXPECT_EQ(king::declaredResult(), true);
    EXPECT_FALSE(screen(screen::form_lose).shown());
}

// The reverse does not hold: once a win is pending, the guard's death leaves it alone. A third
// kill in that half second adds neither to the count nor to the gold.
TEST_F(controller, a_pending_win_never_turns_into_a_loss_and_kills_then_pay_nothing) {
    king::playLevel(1);
    test_unit& g = guard();
    test_unit& a = make_unit({5, -5});
    test_unit& b = make_unit({6, -5});
    test_unit& late = make_unit({7, -5});
    a.kill();
    b.kill();
    int gold = king::gold();
    g.kill();
    late.kill();
    EXPECT_EQ(king::declareValue(), true);
    EXPECT_EQ(king::currentKilled(), 2);
    EXPECT_EQ(king::gold(), gold);
    seconds(0.6);
    EXPECT_EQ(king::declaredResult(), true);
}

// Here the win is already declared, not just pending. The death must not start a new declaration,
// add a result, pay again or swap the screen.
TEST_F(controller, the_guards_death_after_a_declared_win_changes_nothing) {
    king::playLevel(1);
    frames(1);
    test_unit& g = guard();
    make_unit({5, -5}).kill();
    make_unit({6, -5}).kill();
    seconds(0.6);
    ASSERT_EQ(king::declaredResult(), true);
    int gold = king::gold();
    int unlocked = king::unlockedLevel();
    std::size_t results = king::results().size();
    g.kill();
    seconds(1);
    EXPECT_EQ(king::declaredResult(), true);
    EXPECT_FALSE(king::declareValue().has_value());
    EXPECT_EQ(king::gold(), gold);
    EXPECT_EQ(king::unlockedLevel(), unlocked);
    EXPECT_EQ(store().get(game::prefKeys::unlockedLevel), unlocked);
    EXPECT_EQ(king::results().size(), results);
    EXPECT_TRUE(screen(screen::form_win).shown());
    EXPECT_FALSE(screen(screen::form_lose).shown());
}

// Level 2 needs three kills, so one kill cannot win it. The loss saves 50 + 5 = 55 gold without
// the bonus, and the form receives the 5 earned in this level, not the total.
TEST_F(controller, the_guards_death_loses_the_level_and_saves_the_gold) {
    king::playLevel(2);
    frames(1);
    test_unit& g = guard();
    make_unit({5, -5}, true, 5).kill();
    g.kill();
    ASSERT_EQ(king::declareValue(), false);
    seconds(0.45);
    EXPECT_FALSE(king::isGameFinish());
    seconds(0.1);
    EXPECT_EQ(king::declaredResult(), false);
    EXPECT_EQ(king::unlockedLevel(), 1);
    EXPECT_EQ(store().get(game::prefKeys::gold), 55);
    test_form& lose = screen(screen::form_lose);
    EXPECT_TRUE(lose.shown());
    ASSERT_FALSE(lose.writes.empty());
    EXPECT_EQ(lose.writes.back().first, "goldEarn");
    EXPECT_EQ(std::any_cast<int>(lose.writes.back().second), 5);
    EXPECT_EQ(message_log::heard().back(), (std::pair<std::string, std::string>{"effect", "lose"}));
}

// The unit is registered as the castle before it dies, and that keeps it out of the kill count and
// the gold. Its death alone does not lose the level either.
TEST_F(controller, the_castle_never_counts_as_a_kill) {
    king::playLevel(1);
    castle().kill();
    EXPECT_EQ(king::currentKilled(), 0);
    EXPECT_FALSE(king::declareValue());
    EXPECT_EQ(king::gold(), 50);
}

TEST_F(controller, kill_gold_stays_in_memory_until_the_next_save) {
    king::playLevel(1);
    // Letting that save pass before the kill matters, because otherwise it would store 55 straight
    // away.
    frames(2);  // the first fixed step of a level saves at once
    make_unit({5, -5}, true, 5).kill();
    EXPECT_EQ(king::gold(), 55);
    EXPECT_EQ(store().get(game::prefKeys::gold), 50);
    // The new gold is still unsaved one second after the kill and must be saved by 1.6 s, so the
    // save interval may be longer than a second but not much longer.
    seconds(1.0);
    EXPECT_EQ(store().get(game::prefKeys::gold), 50);
    seconds(0.6);
    EXPECT_EQ(store().get(game::prefKeys::gold), 55);
}

// Each win raises the unlocked level by one, whichever level was won. Repeating level 1 gives 2,
// then 3, then stays at 3, as there are three levels.
TEST_F(controller, winning_a_level_again_still_unlocks_one_more_until_the_last) {
    for (int expected : {2, 3, 3}) {
        king::playLevel(1);
        make_unit({5, -5}).kill();
        make_unit({5, -5}).kill();
        seconds(0.6);
        EXPECT_EQ(king::unlockedLevel(), expected);
    }
}

TEST_F(controller, a_head_shot_kill_shows_the_effect_at_the_head) {
    assets.write("effects/headshot", {{"name", "headshot"}});
    king::playLevel(1);
    test_unit& a = make_unit({5, -5});
    a.has_head = true;
    a.head_shot = true;
    a.kill();
    engine::object* effect = scene->find("headshot");
    ASSERT_NE(effect, nullptr);
    // The unit stands at y = -5 and the effect is expected 2 higher, so it has to use the head's
    // position and not the unit's own.
    EXPECT_EQ(effect->position().xy(), (engine::vec2{5, -3}));
}

// The rows sit on both sides of each limit. Castle health of 0.75 earns a star and 0.7499 does
// not. With 10 shots, 10 hits or 8 head shots earn the accuracy star, while 9 hits or 7 head shots
// do not. A dead or absent castle gives no stars, however good the shooting.
TEST_F(controller, stars_at_their_boundaries) {
    struct row {
        std::optional<float> castle_health;
        int fired, hits, heads;
        int stars;
    } rows[] = {
        {0.75f, 0, 0, 0, 2},   {0.7499f, 0, 0, 0, 1},
        {0.0f, 10, 10, 10, 0}, {std::nullopt, 10, 10, 10, 0},
        {1.0f, 10, 9, 0, 2},   {1.0f, 10, 10, 0, 3},
        {1.0f, 10, 0, 8, 3},   {1.0f, 10, 0, 7, 2},
        {1.0f, 0, 1, 0, 3},    {0.5f, 0, 0, 1, 2},
    };
    king::playLevel(1);
    for (const row& r : rows) {
        // Clears the castle of the row before, otherwise the row without a castle would be judged
        // by that one.
        king::currentCastle() = {};
        if (r.castle_health) castle(*r.castle_health);
        king::totalShootedArrows() = r.fired;
        king::totalHitArrow() = r.hits;
        king::totalHeadShots() = r.heads;
        EXPECT_EQ(king::currentLevelStarCount(), r.stars)
            << (r.castle_health ? *r.castle_health : -1) << " " << r.fired << " " << r.hits << " "
            << r.heads;
    }
    // A star count cannot tell which stars were earned, so this checks the flags themselves:
    // health 0.8 passes the 0.75 limit, and 10 hits from 10 shots are full accuracy.
    castle(0.8f);
    king::totalShootedArrows() = 10;
    king::totalHitArrow() = 10;
    EXPECT_EQ(king::currentLevelStars(),
              game::levelStars::survive | game::levelStars::defend | game::levelStars::accuracy);
}

TEST_F(controller, a_win_plays_the_effects_and_the_star_sound) {
    king::playLevel(1);
    castle(1);
    make_unit({5, -5}).kill();
    make_unit({5, -5}).kill();
    seconds(0.6);
    EXPECT_EQ(message_log::heard().back(), (std::pair<std::string, std::string>{"effect", "win"}));
    // A whole castle earns survive and defend. With no shots, hits or head shots the accuracy star
    // is missing, hence two stars.
    EXPECT_NE(scene->find("stars2"), nullptr);  // castle whole, no shots fired
}

TEST_F(controller, fireworks_from_level_33_on) {
    scene.reset();
    current_game.start();
    for (int n = 4; n <= 33; ++n)
        assets.write("lvls/" + std::to_string(n), {{"waves", json::array()}});
    assets.write("effects/firew", {{"name", "firew"}});
    start();
    // Level 32 goes first, so fireworks left over from level 33 cannot be found during its check.
    for (int level : {32, 33}) {
        king::playLevel(level);
        // These levels have empty waves, so the number of kills needed is set by hand. It has to
        // follow playLevel, which sets up the level's own count.
        king::currentLevelMaxEnemys() = 1;
        make_unit({5, -5}).kill();
        seconds(0.6);
        EXPECT_EQ(scene->find("firew") != nullptr, level == 33) << level;
    }
}

// The fireworks would live for 4 seconds, but just over 0.6 s passes before they must be gone.
// Their end is therefore due to the level start and not to their life time. The spell cloud has
// the same life time without ends_with_level and must stay.
TEST_F(controller, a_level_start_ends_the_fireworks_of_the_win_before) {
    scene.reset();
    current_game.start();
    for (int n = 4; n <= 33; ++n)
        assets.write("lvls/" + std::to_string(n), {{"waves", json::array()}});
    assets.write(
        "effects/firew",
        {{"name", "firew"},
         {"components",
          json::array({{{"type", "effect_life"}, {"life_time", 4}, {"ends_with_level", true}}})}});
    start();
    king::playLevel(33);
    king::currentLevelMaxEnemys() = 1;
    make_unit({5, -5}).kill();
    seconds(0.6);
    ASSERT_NE(scene->find("firew"), nullptr);
    // A one-off effect of play that is not a celebration runs its own course.
    scene->create("spell cloud").add_component<game::effect_life>().life_time = 4;
    king::playLevel(33);
    frames(1);
    EXPECT_EQ(scene->find("firew"), nullptr) << "fireworks carried into the next level";
    EXPECT_NE(scene->find("spell cloud"), nullptr);
}

TEST_F(controller, offers_on_the_menu_after_a_win_and_after_a_loss) {
    // Chances of 0 and 1 take the randomness out of the choice. The meta asset is rewritten while
    // the game runs, so the second round passes only if the new chances are picked up without a
    // restart.
    for (float chance : {0.0f, 1.0f}) {
        assets.write("meta", {{"precentToShowSkipLevel", chance}, {"precentToShowGift2", chance}});
        king::playLevel(0);
        EXPECT_EQ(label("gift"), chance > 0 ? "+300! gift" : "+150 gift");
        EXPECT_EQ(king::currentAdName(), chance > 0 ? "gift2" : "gift");
        king::playLevel(1);
        make_unit({5, -5}).kill();
        make_unit({5, -5}).kill();
        seconds(0.6);
        EXPECT_EQ(label("bonus"), chance > 0 ? "x3" : "x2");
        EXPECT_EQ(king::currentAdName(), chance > 0 ? "bon2" : "bon");
    }
}

// Even with a chance of 1, the offer must stay hidden after losing level 3, as there is no level
// to skip to.
TEST_F(controller, the_skip_offer_never_shows_on_the_last_level) {
    assets.write("meta", {{"precentToShowSkipLevel", 1}});
    engine::object* ski = king::local()->ski.get();
    for (int level : {2, 3}) {
        king::playLevel(level);
        guard().kill();
        seconds(0.6);
        EXPECT_EQ(ski->active_self(), level < 3) << level;
        EXPECT_EQ(king::currentAdName(), "ski");
    }
    assets.write("meta", {{"precentToShowSkipLevel", 0}});
    // Set to a name other than "ski", so that the last check can tell an untouched name from one
    // written by the offer.
    king::currentAdName() = "bon";
    king::playLevel(1);
    guard().kill();
    seconds(0.6);
    EXPECT_FALSE(ski->active_self());
    EXPECT_EQ(king::currentAdName(), "bon");
}

TEST_F(controller, a_new_level_start_drops_a_result_still_pending) {
    king::playLevel(1);
    guard().kill();
    // True here means that some result is pending. The value inside is false, because the guard
    // died.
    ASSERT_TRUE(king::declareValue());
    king::playLevel(1);
    // One second is twice the declaration delay, so a loss that had survived the restart would
    // have been declared by now.
    seconds(1);
    EXPECT_FALSE(king::isGameFinish());
    EXPECT_FALSE(king::declaredResult());
}

// The two kills would win level 1 if nothing had been declared. They are still counted, but no win
// becomes pending and no further level is unlocked.
TEST_F(controller, a_declared_result_stands_for_the_rest_of_the_level) {
    king::playLevel(1);
    guard().kill();
    seconds(0.6);
    ASSERT_EQ(king::declaredResult(), false);
    make_unit({5, -5}).kill();
    make_unit({5, -5}).kill();
    EXPECT_EQ(king::currentKilled(), 2);  // the level keeps running
    EXPECT_FALSE(king::declareValue());
    seconds(0.6);
    EXPECT_EQ(king::declaredResult(), false);
    EXPECT_EQ(king::unlockedLevel(), 1);
}

// No level has been started since start-up, so both calls come while the menu is current and must
// leave the progress as it was.
TEST_F(controller, declarations_outside_a_level_do_nothing) {
    king::delcareWin();
    king::delcareLose();
    EXPECT_FALSE(king::isGameFinish());
    EXPECT_EQ(king::unlockedLevel(), 1);
}

TEST_F(controller, the_player_arrow_is_the_one_on_the_player2_layer) {
    // A negative result means that the name is not registered. The test then assigns it to layer
    // 21 itself, so it works with or without an earlier registration.
    int layer = engine::layers::from_name("PLAYER2");
    if (layer < 0) {
        layer = 21;
        engine::layers::set_name(layer, "PLAYER2");
    }
    engine::object& arrow = scene->create("arrow");
    // Any component will do as the argument. The same one is asked before and after the layer
    // change, which shows that the owner's layer decides the answer.
    auto& marker = arrow.add_component<message_log>();
    EXPECT_FALSE(king::isPlayerArrow(marker));
    arrow.set_layer(layer);
    EXPECT_TRUE(king::isPlayerArrow(marker));
}

}  // namespace
}  // namespace game_test
