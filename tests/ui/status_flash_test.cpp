// The status bar's gold flash in a paused level, where the market changes the gold.
#include "game/king.hpp"
#include "support/shipped_scene.hpp"
#include "ui/form_status.hpp"

using namespace game;

namespace {

using status_flash = game_test::shipped_scene;

TEST_F(status_flash, the_gold_flash_ends_while_the_game_is_paused) {
    king::playLevel(1);
    step();
    king::local()->_pause();
    ASSERT_TRUE(king::isPause());
    ASSERT_EQ(engine::time::scale(), 0);
    form_status* status = form::getForm<form_status>();
    ASSERT_NE(status, nullptr);
    engine::ui_text& gold = *status->goldText;

    king::setGold(king::gold() + 40);
    EXPECT_TRUE(status->flashing);
    EXPECT_NE(gold.color, engine::color::white());
    seconds(form_status::flash_seconds + 0.2);
    EXPECT_FALSE(status->flashing);
    EXPECT_EQ(gold.color, engine::color::white());
    EXPECT_TRUE(king::isPause()) << "still paused";
}

}  // namespace
