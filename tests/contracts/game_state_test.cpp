// The game state of the lower layers: whatever a game writes into the battle, the scene
// registry, the camera shake, the quality switches, the records of sounds and spells or the
// cached configuration stays in the game state it was written in. A new game state starts at
// the defaults, and the one reset starts the context's own afresh; the run's options and the
// services stay in the engine's context.
#include "contracts/game_state.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "contracts/battle.hpp"
#include "contracts/camera_shocker.hpp"
#include "contracts/data.hpp"
#include "contracts/feel.hpp"
#include "contracts/info.hpp"
#include "contracts/level.hpp"
#include "contracts/meta.hpp"
#include "contracts/perom.hpp"
#include "game/game_fixture.hpp"
#include "pool/audio_object.hpp"
#include "pool/music.hpp"
#include "pool/pool.hpp"
#include "units/spell_record.hpp"

namespace {

using namespace game;

// One thing a game keeps: how to change it from its default, and whether it is at it.
struct kept_value {
    std::string name;
    // Must leave the value such that at_default answers false, since the first test checks that
    // straight after calling it. It must also not disturb what a later entry of the list checks,
    // because the entries are changed one after another in the same game state.
    std::function<void()> change;
    // Asked several times per game state, so it has to leave what it looks at as it was.
    std::function<bool()> at_default;
};

// Whether no note waits, leaving the ones that do in place.
bool no_feel_notes() {
    // Taking is how the waiting notes are seen, and it empties the queue, so they are noted again
    // one by one in the same order. Without that, the check right after a change would use the
    // note up, and the last loop of the first test would find none waiting.
    std::vector<feel_note> notes;
    feel::take(notes);
    for (const auto& n : notes) feel::note(n);
    return notes.empty();
}

// The lambdas capture nothing and go through the accessors each time they run, so this one list
// serves whichever game state is current at the call. An entry that kept a reference to a value
// would go on looking at the state it was first asked in.
const std::vector<kept_value>& kept_values() {
    static const std::vector<kept_value> all{
        {"battle in game and paused", [] { battle::isGame() = battle::isPause() = true; },
         [] { return !battle::isGame() && !battle::isPause(); }},
        {"battle unlocked level and level id",
         [] { battle::unlockedLevel() = 12, battle::currentGlobalLevelID() = 77; },
         [] { return battle::unlockedLevel() == 0 && battle::currentGlobalLevelID() == 0; }},
        {"battle statistics",
         [] { battle::statics().totalKills = 3, battle::statics().killsByKind["swordm"] = 3; },
         [] { return battle::statics().totalKills == 0 && battle::statics().killsByKind.empty(); }},
        {"battle level objects",
         [] { battle::gameos().emplace_back(), battle::isRemoveAllGameos() = true; },
         [] { return battle::gameos().empty() && !battle::isRemoveAllGameos(); }},
        {"scene registry units", [] { data::units().emplace_back(); },
         [] { return data::units().empty() && data::units().capacity() >= 100; }},
        {"camera shake",
         [] {
             CameraShocker::velocity() = {1, 2}, CameraShocker::damp() = 9;
         },
         [] {
             // The change writes only velocity and damp; mult and the switch are compared as well,
             // so that a new state is held to its starting values there too: damp 2, mult 1,
             // switch off.
             return CameraShocker::velocity() == engine::vec2{} && CameraShocker::damp() == 2 &&
                    CameraShocker::mult() == 1 && !CameraShocker::o_switch();
         }},
        {"quality switches",
         [] { perom::enable_fading() = false, perom::die_lasting_factor() = 0.25f; },
         [] {
             return perom::enable_fading() && perom::die_lasting_factor() == 1 &&
                    perom::CrossFading_animations() && perom::enable_changeColorOverTime();
         }},
        {"layer numbers", [] { info::out_any() = 5; },
         [] { return info::out_any() == -1 && info::out_not_self() == -1; }},
        {"feel notes", [] { feel::note({}); }, no_feel_notes},
        {"sound report", [] { ++sound_report::requested()["click1"]; },
         [] { return sound_report::requested().empty(); }},
        {"pool templates", [] { pool::sources().emplace_back(); },
         [] { return pool::sources().empty() && !pool::manager(); }},
        {"music ducking", [] { music::duck(true); }, [] { return !music::ducked(); }},
        {"spell record",
         [] { spell_record::kills()["fire"] = 2, spell_record::player_arrows() = 9; },
         [] {
             // The change leaves triggers_started alone; it is here for the starting value only.
             return spell_record::kills().empty() && spell_record::player_arrows() == 0 &&
                    spell_record::triggers_started() == 0;
         }},
    };
    return all;
}

// Constructing a game::state makes it the current one and its destruction hands back to the state
// before it, so the nesting of the blocks decides which game the same accessors reach. The second
// state has to be gone before the last loop looks at the first again.
TEST(game_state, what_one_game_writes_another_never_sees) {
    game::state first;
    for (const auto& v : kept_values()) {
        EXPECT_TRUE(v.at_default()) << v.name << " starts at its default";
        v.change();
        EXPECT_FALSE(v.at_default()) << v.name << " changed";
    }
    {
        game::state second;
        for (const auto& v : kept_values()) {
            EXPECT_TRUE(v.at_default()) << v.name << " is not seen in another game state";
            // The second game is written to as well, so the first one comes back after a game that
            // was really used and not after an untouched one.
            v.change();
        }
    }
    for (const auto& v : kept_values())
        EXPECT_FALSE(v.at_default()) << v.name << " is back with the first game state";
    // Being away from the default does not say which value is there, so three entries are compared
    // with exactly what their change wrote: true, 12 and 2.
    EXPECT_TRUE(battle::isGame());
    EXPECT_EQ(battle::unlockedLevel(), 12);
    EXPECT_EQ(spell_record::kills()["fire"], 2);
}

// No game::state is made here, so the changes land in the game that belongs to the context itself.
// The reset also leaves that game at its defaults for the tests that run after this one.
TEST(game_state, the_one_reset_starts_the_contexts_own_game_afresh) {
    for (const auto& v : kept_values()) v.change();
    renew_own_game();
    for (const auto& v : kept_values()) EXPECT_TRUE(v.at_default()) << v.name;
}

TEST(game_state, each_game_reads_its_configuration_for_itself) {
    game_test::asset_dir dir;
    dir.write("meta", {{"precentToShowSkipLevel", 0.5}});
    game::state first;
    // The address is kept, not a copy, because the test is about which object obj() returns and
    // whether it is still there later.
    const meta* mine = &meta::obj();
    EXPECT_EQ(mine->precentToShowSkipLevel, 0.5f);
    {
        game::state second;
        // The first game's copy is still alive at this point, so its address cannot have been used
        // again and a different address really means a second object. The file has not changed,
        // hence the same 0.5 in both.
        EXPECT_NE(&meta::obj(), mine) << "read again in a new game state";
        EXPECT_EQ(meta::obj().precentToShowSkipLevel, 0.5f);
    }
    EXPECT_EQ(&meta::obj(), mine) << "the first game state's copy, still there";
}

TEST(game_state, the_runs_options_outlive_a_game) {
    // The replacement is a run's option, kept outside the game state, so neither a new state nor
    // the reset below may take it away.
    level::play_instead(7, "test_levels/parade");
    {
        game::state fresh;
        EXPECT_EQ(level::path_of(7), "test_levels/parade");
    }
    renew_own_game();
    EXPECT_EQ(level::path_of(7), "test_levels/parade");
    // Takes the replacement back, after which level 7 resolves to lvls/7 again. As it outlives
    // games, it would otherwise follow into later tests of the same process.
    level::play_instead(7, "");
    EXPECT_EQ(level::path_of(7), "lvls/7");
}

}  // namespace
