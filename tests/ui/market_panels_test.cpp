// The action panels of the market's owned tiles: one open at a time.
#include "ui/market_fixture.hpp"

namespace game_test {
namespace {

using game::king;

class market_panels : public market_world {
protected:
    void SetUp() override {
        market_world::SetUp();
        assets.write("items/plain", starting_weapon("plain"));
        assets.write("items/stone", market_item("stone", "castle", 1, 400, {{"default_count", 1}}));
        assets.write("items/fire", market_item("fire", "weabon", 1, 120));
    }
};

TEST_F(market_panels, opening_an_owned_tile_closes_the_panel_another_tile_has_open) {
    start_market();
    king::local()->_store();
    engine::object& plain = *tile("plain").onClickObj;
    engine::object& stone = *tile("stone").onClickObj;
    tile("plain").button()->click();
    ASSERT_TRUE(plain.active_self());

    tile("stone").button()->click();
    EXPECT_TRUE(stone.active_self());
    EXPECT_FALSE(plain.active_self()) << "one panel open at a time";
    EXPECT_EQ(market_form().currentOnClickObj.get(), &stone);

    tile("fire").button()->click();  // an item for sale opens the buy box instead
    EXPECT_TRUE(stone.active_self());
    EXPECT_FALSE(plain.active_self());
}

}  // namespace
}  // namespace game_test
