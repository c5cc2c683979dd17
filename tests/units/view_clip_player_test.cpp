// Actions by name: headers, redirections, clip loading, speeds and the one-shot stop timer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/anim/clip_animation.hpp"
#include "engine/anim/register_anim.hpp"
#include "engine/assets/assets.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/scene.hpp"
#include "engine/log/log.hpp"
#include "engine/time/random.hpp"
#include "program/view_register.hpp"
#include "units/clip_player.hpp"

using namespace game;

namespace {

// Plays actions by name through a clip_player and checks which clip the animation runs, how fast
// and until when. The suite writes three small clips and a default header table to a temporary
// folder once and makes it the asset root. Each test then gets a fresh scene with one unit, fills
// the player's table with headers built by this helper, calls playClip and moves time on with run.
// Failures are observed through a log capture, which sees only what is logged after it is created.
std::shared_ptr<clip_header> header(std::string name, std::vector<std::string> clips,
                                    float speed = 1, clip_loop loop = clip_loop::none,
                                    std::string switch_to = "") {
    auto h = std::make_shared<clip_header>();
    h->name = std::move(name);
    h->clips = std::move(clips);
    h->_speed = speed;
    h->force_loop = loop;
    h->switch_header = std::move(switch_to);
    return h;
}

// The asset folder is shared by the whole suite, while the scene, unit and player are new for each
// test, so no playing clip or timer carries over.
class clips : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::register_anim_components();
        game::register_view_components();
        // The process id keeps test processes running at the same time out of each other's folder.
        dir = std::filesystem::temp_directory_path() /
              ("arrowkeep-clip-player-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "clips");
        // Every clip loops by itself, so only the player's stop timer can end one.
        for (auto [name, length] : {std::pair{"walk", "2"}, {"swing", "1"}, {"rest", "1"}})
            std::ofstream(dir / "clips" / (std::string(name) + ".json"))
                << R"({"length": )" << length << R"(, "loop": true, "curves": [)"
                << R"({"path": "", "property": "x", "keys": [[0, 0], [)" << length << R"(, 1]]}]})";
        // The only default header is a move that plays rest, so a test can tell it from an
        // authored move that plays walk.
        std::ofstream(dir / "info.json")
            << R"({"default_stickman": [{"name": "move", "clips": ["rest"], "_speed": 1.5}]})";
        engine::assets::set_root(dir);
    }
    static void TearDownTestSuite() {
        // The asset root outlives this suite, so it is put back before the folder is deleted;
        // later tests in the same program would otherwise look in a folder that is gone.
        engine::assets::set_root(ARROWKEEP_SOURCE_DIR "/assets");
        std::filesystem::remove_all(dir);
    }

    void SetUp() override {
        // The animation comes first so that the player has one to find on its object.
        animation = &unit.add_component<engine::clip_animation>();
        player = &unit.add_component<clip_player>();
    }

    void run(double seconds) {
        // Adding 0.05 repeatedly gathers rounding error; the small margin keeps a sum that lands
        // just below the target from causing one step too many. run(0.4) is 8 steps.
        for (double t = 0; t < seconds - 1e-9; t += 0.05) s.step(0.05);
    }

    static inline std::filesystem::path dir;
    engine::scene s;
    // Has to be declared after the scene, since members are initialised in order of declaration
    // and this one is created in it.
    engine::object& unit = s.create("unit");
    engine::clip_animation* animation = nullptr;
    clip_player* player = nullptr;
};

TEST_F(clips, an_action_plays_its_clip_at_the_header_speed) {
    player->table = {header("move", {"walk"}, 2)};
    player->playClip("move");
    EXPECT_TRUE(animation->is_playing("walk"));
    EXPECT_FLOAT_EQ(animation->speed("walk"), 2);
}

TEST_F(clips, a_stored_speed_of_zero_plays_at_speed_one) {
    // Zero counts as not set. Taken literally, it would freeze the clip on its first frame.
    player->table = {header("move", {"walk"}, 0)};
    player->playClip("move");
    EXPECT_FLOAT_EQ(animation->speed("walk"), 1);
}

TEST_F(clips, looping_follows_the_name_unless_forced) {
    // A forced rule wins over the name; with none, only certain names loop. Both directions are
    // covered: a move kept from looping and an attack made to loop.
    struct {
        const char* name;
        clip_loop force;
        bool loops;
    } cases[] = {
        {"move", clip_loop::none, true},      {"idle", clip_loop::none, true},
        {"fallen", clip_loop::none, true},    {"attack", clip_loop::none, false},
        {"move", clip_loop::not_loop, false}, {"attack", clip_loop::loop, true},
        {"grounded", clip_loop::none, false},
    };
    for (auto& c : cases) {
        clip_header h;
        h.name = c.name;
        h.force_loop = c.force;
        EXPECT_EQ(h.loop(), c.loops) << c.name << " " << static_cast<int>(c.force);
    }
}

TEST_F(clips, a_redirected_header_plays_with_the_target_speed_and_looping) {
    // The first header carries a clip and speed of its own as decoys; once it redirects, neither
    // may be used.
    player->table = {header("attack", {"walk"}, 5, clip_loop::none, "strike"),
                     header("strike", {"swing"}, 3, clip_loop::loop)};
    player->playClip("attack");
    EXPECT_FALSE(animation->is_playing("walk"));
    EXPECT_TRUE(animation->is_playing("swing"));
    EXPECT_FLOAT_EQ(animation->speed("swing"), 3);
    // At speed 3 the 1 s clip is through after a third of a second, so only looping can keep it
    // playing for 2 s.
    run(2);
    EXPECT_TRUE(animation->is_playing("swing")) << "the target header loops";
}

TEST_F(clips, reach_falls_back_to_idle_and_names_idle_when_that_is_missing_too) {
    player->table = {header("idle", {"rest"})};
    player->playClip("reach");
    EXPECT_TRUE(animation->is_playing("rest"));

    player->table = {header("move", {"walk"})};
    engine::log::capture cap;
    player->playClip("reach");
    // The fallback replaces the requested name, so the error reports idle although reach was asked
    // for.
    EXPECT_EQ(cap.messages(engine::log_level::error),
              (std::vector<std::string>{"no clip header idle"}));
}

TEST_F(clips, failures_are_logged_and_leave_the_playing_clip_alone) {
    // The attack header exists but its clip has no file, which gives the second kind of failure:
    // the header is found and the clip is not.
    player->table = {header("move", {"walk"}), header("attack", {"ghost"})};
    player->playClip("move");
    engine::log::capture cap;
    player->playClip("fly");
    player->playClip("attack");
    EXPECT_EQ(cap.messages(engine::log_level::error),
              (std::vector<std::string>{"no clip header fly", "no clip ghost by attack"}));
    // Both failures are found before the running clip is touched, so move goes on.
    EXPECT_TRUE(animation->is_playing("walk"));
}

TEST_F(clips, nothing_to_play_is_silent) {
    engine::log::capture cap;
    player->playClip("move");  // empty table
    player->table = {header("move", {})};
    player->playClip("move");  // no clips
    // A separate object is needed because the fixture's unit already has an animation.
    engine::object& bare = s.create("bare");
    auto& alone = bare.add_component<clip_player>();
    alone.table = {header("move", {"walk"})};
    alone.playClip("move");  // no animation component
    EXPECT_EQ(cap.count(engine::log_level::error), 0);
    EXPECT_FALSE(animation->is_playing());
}

TEST_F(clips, a_one_shot_action_stops_after_one_play_through_at_its_speed) {
    player->table = {header("attack", {"swing"}, 2)};
    player->playClip("attack");
    // One play-through lasts 1 / 2 = 0.5 s, so the checks at 0.4 s and 0.6 s sit on either side of
    // the stop.
    run(0.4);
    EXPECT_TRUE(animation->is_playing("swing"));
    run(0.2);
    EXPECT_FALSE(animation->is_playing()) << "1 s clip at speed 2 is done after 0.5 s";
}

TEST_F(clips, a_move_forced_not_to_loop_stops_after_one_play_through) {
    // By its name this action would loop. Forced not to, the 2 s clip still plays at 1.9 s and has
    // stopped by 2.1 s.
    player->table = {header("move", {"walk"}, 1, clip_loop::not_loop)};
    player->playClip("move");
    run(1.9);
    EXPECT_TRUE(animation->is_playing("walk"));
    run(0.2);
    EXPECT_FALSE(animation->is_playing());
}

TEST_F(clips, a_looping_action_started_during_a_one_shot_is_not_cut_off) {
    player->table = {header("attack", {"swing"}), header("move", {"walk"})};
    player->playClip("attack");
    run(0.5);
    // The attack's stop is due at 1 s, while move starts at 0.5 s. Starting it must drop the
    // pending stop, or walk would be cut off halfway through the next run.
    player->playClip("move");
    run(1.5);
    EXPECT_TRUE(animation->is_playing("walk"));
}

TEST_F(clips, a_second_one_shot_gets_its_own_full_timer) {
    player->table = {header("attack", {"swing"}), header("jump", {"walk"})};
    player->playClip("attack");
    run(0.5);
    // Jump starts at 0.5 s and lasts 2 s, so it should end at 2.5 s. The check at 1.5 s lies past
    // the attack's old stop at 1 s, and the last one, at 2.6 s, past the new stop.
    player->playClip("jump");
    run(1.0);
    EXPECT_TRUE(animation->is_playing("walk")) << "the attack's timer no longer applies";
    run(1.1);
    EXPECT_FALSE(animation->is_playing());
}

TEST_F(clips, one_of_the_interchangeable_clips_is_picked_each_time) {
    // A fixed seed makes the sequence of picks repeatable, so the test cannot fail by chance.
    engine::random::seed(7);
    player->table = {header("idle", {"walk", "rest"})};
    std::set<std::string> seen;
    for (int i = 0; i < 40; ++i) {
        player->playClip("idle");
        s.step(0.3);  // let the cross-fade finish so one clip is left
        for (const char* c : {"walk", "rest"})
            if (animation->is_playing(c)) seen.insert(c);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"walk", "rest"}));
}

TEST_F(clips, redirections_in_a_loop_are_reported_instead_of_followed_forever) {
    // Each header sends the player on to the other. Both list a playable clip, so silence at the
    // end shows that the loop itself stops the action.
    player->table = {header("attack", {"swing"}, 1, clip_loop::none, "strike"),
                     header("strike", {"swing"}, 1, clip_loop::none, "attack")};
    engine::log::capture cap;
    player->playClip("attack");
    EXPECT_EQ(cap.count(engine::log_level::error), 1);
    EXPECT_TRUE(cap.contains("loop"));
    EXPECT_FALSE(animation->is_playing());
}

TEST_F(clips, the_player_switches_its_animation_with_itself) {
    // A dying unit relies on this: its clip player is disabled, and the animation is switched off
    // with it.
    player->set_enabled(false);
    EXPECT_FALSE(animation->enabled());
    player->set_enabled(true);
    EXPECT_TRUE(animation->enabled());
}

TEST_F(clips, the_animation_may_sit_below_the_unit) {
    engine::object& u = s.create("u");
    engine::object& body = s.create("body", &u);
    auto& a = body.add_component<engine::clip_animation>();
    auto& p = u.add_component<clip_player>();
    // The player sits on the parent, so the search for an animation has to reach its children too.
    EXPECT_EQ(p._animation.get(), &a);
}

TEST_F(clips, headers_are_read_from_assets_with_their_faults_located) {
    // The second entry has no clips, which is no fault for a header that redirects. The third has
    // two faults, an unknown looping rule and a clip without a file.
    auto j = nlohmann::json::parse(R"([
        {"name": "move", "clips": ["walk"], "_speed": 1.5, "force_loop": "not_loop"},
        {"name": "attack", "switch_header": "move"},
        {"name": "jump", "clips": ["nowhere"], "force_loop": "sometimes"}
    ])");
    engine::load_context ctx("unit.json");
    engine::log::capture cap;
    clip_header_list out;
    read_clip_headers(out, j, ctx);
    // A faulty entry is reported but still added, so the entries keep their positions in the list.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0]->name, "move");
    EXPECT_FLOAT_EQ(out[0]->_speed, 1.5f);
    EXPECT_EQ(out[0]->force_loop, clip_loop::not_loop);
    EXPECT_EQ(out[0]->clips, (std::vector<std::string>{"walk"}));
    EXPECT_EQ(out[1]->switch_header, "move");
    auto errors = cap.messages(engine::log_level::error);
    ASSERT_EQ(errors.size(), 2u);
    // Errors name the asset, then the path inside it with entries counted from 0. The looping rule
    // is reported before the clips although it comes later in the text, so the order is the
    // reader's own.
    EXPECT_EQ(errors[0],
              "unit.json: /2/force_loop: unknown looping rule \"sometimes\" (one of: none, loop, "
              "not_loop)");
    EXPECT_EQ(errors[1], "unit.json: /2/clips/0: missing asset \"clips/nowhere\"");
}

TEST_F(clips, default_stickman_headers_come_first_and_are_shared) {
    auto make_unit = [&](const char* name) -> clip_player& {
        engine::object& o = s.create(name);
        // While the object is inactive, the flag and the authored table can be set before the
        // player's creation step puts the default headers in front.
        o.set_active(false);
        o.add_component<engine::clip_animation>();
        auto& p = o.add_component<clip_player>();
        p.use_default_stickman = true;
        p.table = {header("move", {"walk"}), header("attack", {"swing"})};
        o.set_active(true);
        return p;
    };
    clip_player& a = make_unit("a");
    clip_player& b = make_unit("b");
    // One default header followed by the two authored ones. A lookup takes the first match, so the
    // default move hides the authored one.
    ASSERT_EQ(a.table.size(), 3u);
    EXPECT_EQ(a.table[0], b.table[0]) << "one header object for every unit";
    EXPECT_NE(a.table[1], b.table[1]);
    a.playClip("move");
    auto* anim = a._animation.get();
    EXPECT_TRUE(anim->is_playing("rest")) << "the authored move is shadowed";
    EXPECT_FALSE(anim->is_playing("walk"));
    // Written straight into the shared header, which is why b sees it; a speed factor set through
    // the unit gives it a header of its own instead.
    a.table[0]->_speed = 4;
    b.playClip("move");
    EXPECT_FLOAT_EQ(b._animation->speed("rest"), 4) << "a speed written by one is seen by all";
    // The defaults hold no attack, so the authored header is still reached.
    a.playClip("attack");
    EXPECT_TRUE(anim->is_playing("swing"));
}

TEST_F(clips, a_copied_unit_owns_its_headers) {
    player->table = {header("move", {"walk"}, 1)};
    // Copying must duplicate the headers themselves, not just the pointers to them, or the speed
    // written below would reach the original unit.
    engine::object& copy = engine::instantiate(unit);
    auto* other = copy.get_component<clip_player>();
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(other->table.size(), 1u);
    other->table[0]->_speed = 3;
    EXPECT_FLOAT_EQ(player->table[0]->_speed, 1) << "a speed factor on one unit stays on it";
    // The copy's player must refer to the animation on its own object, not to the one it was
    // copied from.
    EXPECT_EQ(other->_animation.get(), copy.get_component<engine::clip_animation>());
}

}  // namespace
