// A store that cannot save keeps the player's progress and tries again; the player reads once,
// in the tool tip, that saving waits, and once more only if it starts failing again after it
// had come back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/object.hpp"
#include "engine/store/prefs.hpp"
#include "game/king.hpp"
#include "support/shipped_scene.hpp"
#include "support/store_lock.hpp"
#include "ui/form_toolTip.hpp"

using namespace game;

namespace {

namespace fs = std::filesystem;

class saving_trouble : public game_test::shipped_scene {
protected:
    void install() override { install_services(); }
    void SetUp() override {
        shipped_scene::SetUp();
        dir_ = fs::temp_directory_path() / ("arrowkeep-saving-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        ASSERT_TRUE(engine::prefs::global().open(file()));
        seconds(4);  // the menu's own first messages come and go
    }
    void TearDown() override {
        engine::prefs::global().close();
        fs::remove_all(dir_);
        shipped_scene::TearDown();
    }
    fs::path file() const { return dir_ / "prefs.sqlite"; }
    std::string tip_said() {
        auto* tip = form::getForm<form_toolTip>();
        engine::object* box = world->find("#UI")->find("screens/form_toolTip/box");
        if (!tip || !box || !box->active_in_hierarchy() || !tip->text) return "";
        return tip->text->text;
    }
    // What the tool tip comes to say within `s` seconds of play, if anything.
    std::string tip_within(double s) {
        for (int k = 0; k < static_cast<int>(s * 60); ++k) {
            step();
            if (std::string said = tip_said(); !said.empty()) return said;
        }
        return "";
    }
    // Waits, a few milliseconds a frame, until the store's saving is in `state`.
    bool reaches_within(engine::prefs::saving state, double s) {
        for (int k = 0; k < static_cast<int>(s * 200); ++k) {
            if (engine::prefs::global().status().state == state) return true;
            ::usleep(5000);
            if (state == engine::prefs::saving::saved) step();
        }
        return false;
    }
    bool failing_within(double s) { return reaches_within(engine::prefs::saving::failing, s); }
    bool saved_within(double s) { return reaches_within(engine::prefs::saving::saved, s); }

    fs::path dir_;
};

TEST_F(saving_trouble, a_save_that_cannot_land_is_said_once_and_again_only_after_it_came_back) {
    ASSERT_EQ(tip_said(), "");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        {
            test_support::store_lock other(file());
            ASSERT_TRUE(other.held());
            king::setGold(1000 + round);
            // The store's own thread finds the file locked; the next frame says so.
            ASSERT_TRUE(failing_within(5));
            EXPECT_EQ(tip_within(0.5), king::savingFailsTip);
            seconds(6);  // the message has gone and the store still fails
            ASSERT_EQ(engine::prefs::global().status().state, engine::prefs::saving::failing);
            king::setGold(2000 + round);
            EXPECT_EQ(tip_within(1), "") << "said once while it lasts";
        }
        ASSERT_TRUE(saved_within(5)) << "the kept changes land once the file is free";
        EXPECT_EQ(engine::prefs(file()).get("gaegoepipg", -1), 2000 + round);
        seconds(4);
    }
}

}  // namespace
