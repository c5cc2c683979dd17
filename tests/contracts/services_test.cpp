// The service registry: the null implementations, installing and listing.
#include "contracts/services.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contracts/game_state.hpp"
#include "engine/core/context.hpp"
#include "engine/log/log.hpp"

namespace {

using namespace game;

// The fakes in these tests are locals of the test bodies and the registry is handed their
// addresses, so the reset after a test is what makes it let go of them. The reset before a test
// starts it with the null implementations whatever ran earlier.
class services_registry : public ::testing::Test {
protected:
    void SetUp() override { services::reset(); }
    void TearDown() override { services::reset(); }
};

// Ten calls give eight warnings. The second write differs in screen and field and the second
// showAd is a plain repeat, yet neither adds a line: the notice is kept per service and operation,
// not per argument.
TEST_F(services_registry, a_missing_service_does_nothing_says_so_once_per_operation) {
    engine::log::capture cap;
    // The counter may already hold warnings from before this test, so only its growth is compared.
    int before = services::null_warnings();
    EXPECT_EQ(services::screens().write(screen::form_win, "gold", 5), outcome::absent);
    EXPECT_EQ(services::screens().write(screen::form_lose, "goldEarn", 5), outcome::absent);
    EXPECT_EQ(services::screens().show(screen::form_win), outcome::absent);
    // find answers with a pointer, not an outcome, so an absent service shows as null here.
    EXPECT_EQ(services::screens().find(screen::form_win), nullptr);
    EXPECT_EQ(services::ads().start("app"), outcome::absent);
    EXPECT_EQ(services::ads().showAd(), outcome::absent);
    EXPECT_EQ(services::ads().showAd(), outcome::absent);
    EXPECT_EQ(services::sound().play("click1"), outcome::absent);
    EXPECT_EQ(services::purchases().showNewUnit(nullptr), outcome::absent);
    EXPECT_EQ(services::player().control(), outcome::absent);

    // The lines stand in the order of the calls, and the whole list is compared, so an extra,
    // missing or reordered notice fails. What follows the operation comes from the first call:
    // write tells the field, gold, while start leaves its argument out.
    std::vector<std::string> expected{"no screens service: write gold",
                                      "no screens service: show form_win",
                                      "no screens service: find form_win",
                                      "no ads service: start",
                                      "no ads service: showAd",
                                      "no sound service: play click1",
                                      "no purchases service: showNewUnit",
                                      "no player service: control"};
    EXPECT_EQ(cap.messages(engine::log_level::warning), expected);
    EXPECT_EQ(services::null_warnings() - before, static_cast<int>(expected.size()));
}

TEST_F(services_registry, an_installed_service_answers_and_leaves_the_list) {
    // Fails for the name "none" and succeeds for others, so the test can tell that the registry
    // passes on the service's own answer instead of one fixed outcome.
    struct sound_fake final : sound_service {
        std::vector<std::string> played;
        outcome play(const std::string& name) override {
            played.push_back(name);
            return name == "none" ? outcome::failed : outcome::done;
        }
    } fake;
    // The list has a fixed order, which the line below keeps with only sound taken out.
    EXPECT_EQ(services::missing(),
              (std::vector<std::string>{"screens", "ads", "purchases", "player", "sound", "flow"}));
    services::install(&fake);
    engine::log::capture cap;
    EXPECT_EQ(services::sound().play("click1"), outcome::done);
    EXPECT_EQ(services::sound().play("none"), outcome::failed);
    EXPECT_EQ(fake.played, (std::vector<std::string>{"click1", "none"}));
    EXPECT_EQ(cap.count(engine::log_level::warning), 0);
    EXPECT_EQ(services::missing_line(),
              "services on their null implementation: screens, ads, purchases, player, flow");

    // Installing null brings the null implementation back. The cast says which service is meant,
    // as a bare nullptr fits no one interface more than another. The fake's count staying at 2
    // shows it is no longer reached.
    services::install(static_cast<sound_service*>(nullptr));
    EXPECT_EQ(services::sound().play("click1"), outcome::absent);
    EXPECT_EQ(fake.played.size(), 2u);
}

TEST_F(services_registry, the_list_reads_none_when_every_service_is_there) {
    // One object stands in for the six services at once. Its answers do not matter, only that it
    // implements the interfaces in full so that it can be installed under each.
    struct all final : screens_service,
                       ads_service,
                       purchases_service,
                       player_service,
                       sound_service,
                       flow_service {
        form* find(screen) override { return nullptr; }
        outcome show(screen) override { return outcome::done; }
        outcome hide(screen) override { return outcome::done; }
        outcome write(screen, const std::string&, const std::any&) override {
            return outcome::done;
        }
        outcome refresh(screen) override { return outcome::done; }
        outcome close_window(bool) override { return outcome::done; }
        outcome refresh_all_shown() override { return outcome::done; }
        outcome keep_main_hidden() override { return outcome::done; }
        outcome start(const std::string&) override { return outcome::done; }
        outcome Contin_loadRewardAd() override { return outcome::done; }
        outcome CONT_loadInterAd() override { return outcome::done; }
        outcome showAd() override { return outcome::done; }
        outcome interstitial_break(const std::string&, std::function<void()>) override {
            return outcome::done;
        }
        outcome _showAd(const std::string&) override { return outcome::done; }
        outcome showNewUnit(itemType*) override { return outcome::done; }
        outcome applySession(itemType&) override { return outcome::done; }
        outcome control() override { return outcome::done; }
        outcome play(const std::string&) override { return outcome::done; }
        outcome gainInstance(gain&) override { return outcome::done; }
        bool spawning() override { return false; }
        unit_contract* create_enemy(const wave&) override { return nullptr; }
        engine::vec2 ground_pos(const unit_contract&) override { return {}; }
    } everything;
    // The object converts to six interfaces, so the cast picks the one being installed. Leaving
    // one of these lines out would leave that service in the missing list.
    services::install(static_cast<screens_service*>(&everything));
    services::install(static_cast<ads_service*>(&everything));
    services::install(static_cast<purchases_service*>(&everything));
    services::install(static_cast<player_service*>(&everything));
    services::install(static_cast<sound_service*>(&everything));
    services::install(static_cast<flow_service*>(&everything));
    EXPECT_TRUE(services::missing().empty());
    EXPECT_EQ(services::missing_line(), "services on their null implementation: none");
    services::reset();
    EXPECT_EQ(services::missing().size(), 6u);
}

// The program installs its services once; a new game, whichever way it starts, keeps them.
// They belong to the engine's context: another context starts on the null ones.
TEST_F(services_registry, what_is_installed_outlives_a_game_state_and_stays_in_its_context) {
    // Counts the calls that arrive, which tells a service that was reached from a null one that
    // was asked in its place.
    struct sound_fake final : sound_service {
        int played = 0;
        outcome play(const std::string&) override {
            ++played;
            return outcome::done;
        }
    } fake;
    services::install(&fake);
    {
        game::state fresh;
        EXPECT_EQ(services::sound().play("click1"), outcome::done) << "in a new game state";
    }
    renew_own_game();
    EXPECT_EQ(services::sound().play("click1"), outcome::done) << "after the one reset";
    EXPECT_EQ(fake.played, 2);
    {
        engine::context other;
        // From here to the end of the block the other context is current. It is declared after the
        // context it uses, so it ends first and the original context is current again before the
        // other one is destroyed.
        engine::context::use in_other(other);
        engine::log::capture cap;
        EXPECT_EQ(services::sound().play("click1"), outcome::absent);
        EXPECT_EQ(services::missing().size(), 6u);
        // The one warning comes from play; asking for the missing list logs nothing.
        EXPECT_EQ(cap.count(engine::log_level::warning), 1) << "its own first-call notice";
    }
    EXPECT_EQ(services::sound().play("click1"), outcome::done) << "back in the first context";
    // Two calls before the other context and one after it. The call made inside that context did
    // not reach the fake.
    EXPECT_EQ(fake.played, 3);
}

}  // namespace
