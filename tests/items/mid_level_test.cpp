// What the market changes in the middle of a level of the authored game: an upgrade or another
// bow gives the guard the damage the next level start would, and another castle takes over
// the damage the standing one had taken, and its besiegers, and the guard on top.
#include "ads/ad_host.hpp"
#include "contracts/weabon.hpp"
#include "engine/audio/audio.hpp"
#include "support/shipped_scene.hpp"
#include "units/castle.hpp"
#include "units/man.hpp"
#include "weapons/bow.hpp"

namespace game_test {
namespace {

using game::king;

// Tests of market changes made while a level is running, played on the shipped scene with its
// authored items. A test starts level 1, pauses it, changes an upgrade or a selection through
// king, and reads the guard or castle standing afterwards. The accessors look these up at every
// call, because a new selection can put another object in their place. Each test ends by starting
// level 2, to compare the state made in mid-level with the one a level start gives.
class mid_level : public shipped_scene {
protected:
    void install() override {
        engine::audio::use_silent_backend();
        game::install_services();
        game::use_offline_ads(false);
    }
    void SetUp() override {
        shipped_scene::SetUp();
        // The first enemy kind is no news: its card would pause the level.
        item("swordm").isNew = false;
    }
    static game::itemType& item(const std::string& name) { return *catalogue_item(name); }
    static game::man& guard() {
        auto* m = dynamic_cast<game::man*>(king::currentGuard().get());
        if (!m) throw std::runtime_error("no guard");
        return *m;
    }
    static game::castle& castle() {
        auto* c = dynamic_cast<game::castle*>(king::currentCastle().get());
        if (!c) throw std::runtime_error("no castle");
        return *c;
    }
    // Compares addresses, so only weapons aimed at this very unit are counted.
    std::vector<game::weabon*> aimed_at(const game::unit& target) {
        std::vector<game::weabon*> out;
        for (game::weabon* w : world->find_all<game::weabon>())
            if (w->target.get() == &target) out.push_back(w);
        return out;
    }
};

TEST_F(mid_level, upgrades_and_other_bows_give_the_damage_a_level_start_gives) {
    king::playLevel(1);
    const float own = guard().damage;
    king::_pause();
    // The rows build on each other and must stay in this order: the last one expects 1.0 because
    // the bow still has the second step it got two rows earlier, at 0.5 a step.
    struct row {
        const char* what;
        std::function<void()> change;
        float bow_damage;  // what the selected bow adds, after the change
    } rows[] = {
        {"first upgrade", [&] { king::setItemUpg(item("bow"), 1); }, 0.5f},
        {"second upgrade", [&] { king::setItemUpg(item("bow"), 2); }, 1.0f},
        {"another bow", [&] { king::setSelectedItem(item("bow-fire"), true); }, 0.0f},
        {"the upgraded bow again", [&] { king::setSelectedItem(item("bow"), true); }, 1.0f},
    };
    for (const row& r : rows) {
        r.change();
        EXPECT_FLOAT_EQ(guard().damage, own + r.bow_damage) << r.what;
    }
    const float in_the_level = guard().damage;
    king::playLevel(2);
    EXPECT_FLOAT_EQ(guard().damage, in_the_level) << "the next level start gives the same";
}

TEST_F(mid_level, another_guard_takes_up_the_selected_bow_at_once) {
    king::playLevel(1);
    king::setItemUpg(item("bow"), 2);
    king::_pause();
    king::setSelectedItem(item("guard_knight"), true);
    game::man& knight = guard();
    ASSERT_EQ(knight.owner().name(), "guard_knight");
    auto* b = knight.owner().get_component<game::bow>();
    ASSERT_TRUE(b) << "the new guard shoots with the bow selected";
    // The same address, not an equal copy: the guard must refer to the selected item's own
    // configuration.
    EXPECT_EQ(knight.subPlayerBowConfig.get(), &item("bow").bowCofig);
    const float in_the_level = knight.damage;
    king::playLevel(2);
    EXPECT_FLOAT_EQ(guard().damage, in_the_level) << "the next level start gives the same";
}

TEST_F(mid_level, another_castle_keeps_the_share_of_health_and_what_stood_on_the_old_one) {
    king::playLevel(1);
    // Time for an enemy to appear and take aim. With none, the later count of besiegers would
    // compare 0 with 0 and prove nothing.
    seconds(1.5);
    game::castle& wooden = castle();
    ASSERT_FALSE(aimed_at(wooden).empty()) << "an enemy is on its way";
    const std::size_t besiegers = aimed_at(wooden).size();
    // current_health is a share of max_health, not a number of points, so damage of half the
    // maximum leaves 0.5.
    wooden.take_damage(wooden.max_health / 2);
    ASSERT_FLOAT_EQ(wooden.current_health, 0.5f);
    // Copied before the change, since the wooden castle is not to be read once another has
    // replaced it. After that only its address is compared.
    const float wooden_max = wooden.max_health;
    king::_pause();

    king::setSelectedItem(item("castle_stone"), true);
    game::castle& stone = castle();
    ASSERT_NE(&stone, &wooden);
    EXPECT_GT(stone.max_health, wooden_max) << "a castle of another size";
    EXPECT_FLOAT_EQ(stone.current_health, 0.5f) << "the same share of its own health";
    ASSERT_FALSE(stone.bricks.empty());
    for (auto& h : stone.bricks) {
        if (game::meta_castle_brick* b = h.get()) {
            // A brick has left once the health share is at or below its m_drop_on: at 0.5 a brick
            // with 0.6 is gone and one with 0.4 still stands.
            EXPECT_EQ(b->m_leaved, 0.5f <= b->m_drop_on) << b->owner().name();
        }
    }
    EXPECT_EQ(aimed_at(stone).size(), besiegers) << "the enemies go after the new castle";
    engine::vec3 spawn = stone.player_spawn_point();
    EXPECT_NEAR(guard().owner().position().x, spawn.x, 1e-4f);
    EXPECT_NEAR(guard().owner().position().y, spawn.y, 1e-4f);

    // The second call of _pause lets the level run again. Enemies may hit the castle in this half
    // second, so its health may fall below 0.5 but not rise above it.
    king::_pause();
    seconds(0.5);
    EXPECT_LE(castle().current_health, 0.5f) << "nothing heals it in the level";
    king::playLevel(2);
    EXPECT_FLOAT_EQ(castle().current_health, 1.0f) << "a level starts with a whole castle";
}

}  // namespace
}  // namespace game_test
