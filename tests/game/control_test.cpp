// The player's set-up from catalogue items and the built-in player's aim.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "contracts/data.hpp"
#include "contracts/item_type.hpp"
#include "engine/assets/assets.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_system.hpp"
#include "engine/log/log.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/ui/ui_canvas.hpp"
#include "engine/ui/ui_joystick.hpp"
#include "engine/ui/ui_rect.hpp"
#include "game/autoplay.hpp"
#include "game/king.hpp"
#include "game/player_control.hpp"
#include "program/program.hpp"
#include "units/castle.hpp"
#include "units/man.hpp"
#include "weapons/bow.hpp"

using namespace game;

namespace {

// Builds a catalogue item in memory, so no item asset is read. The extra count goes to
// bowCofig.bowExtra and the other fields keep their defaults. The tests keep the result in a named
// local before handing it to applySession.
itemType item(item_groups group, const std::string& name, int extra = 0) {
    itemType i;
    i.group = group;
    i.name = name;
    i.bowCofig.bowExtra = extra;
    return i;
}

// The current castle and guard are reached through static functions of king and outlive a test, so
// both are reset before and after each one. Tests then apply items in the order castle, guard,
// weapon, since a guard is refused without a castle.
class player_setup : public ::testing::Test {
protected:
    void SetUp() override {
        engine::assets::set_root(std::filesystem::path(ARROWKEEP_SOURCE_DIR) / "assets");
        register_components();
        king::currentCastle().reset();
        king::currentGuard().reset();
    }
    // gtest runs this before the fixture's members are destroyed, so the handles are dropped while
    // the scene still exists.
    void TearDown() override {
        king::currentCastle().reset();
        king::currentGuard().reset();
    }
    // Looks the bow up afresh on each call, because applying a weapon item replaces it and an
    // older pointer would dangle. Gives null when there is no guard or the guard is not a man.
    bow* guard_bow() {
        auto* m = dynamic_cast<man*>(king::currentGuard().get());
        return m ? m->owner().get_component<bow>() : nullptr;
    }
    // The scene is declared before the physics world built on it, so it is constructed first and
    // destroyed last.
    engine::scene s;
    engine::physics_world physics{s};
};

// SetUp has emptied the castle handle, so the guard comes first here. The refusal must also leave
// no guard behind.
TEST_F(player_setup, a_guard_needs_a_castle) {
    auto guard = item(item_groups::guard, "guard");
    EXPECT_THROW(control::applySession(guard), std::runtime_error);
    EXPECT_FALSE(king::currentGuard());
}

TEST_F(player_setup, castle_guard_and_bow_stand_where_they_belong) {
    auto c = item(item_groups::castle, "castle");
    auto g = item(item_groups::guard, "guard");
    control::applySession(c);
    control::applySession(g);
    auto* ca = dynamic_cast<castle*>(king::currentCastle().get());
    auto* m = dynamic_cast<man*>(king::currentGuard().get());
    ASSERT_TRUE(ca && m);
    engine::vec3 spawn = ca->player_spawn_point();
    EXPECT_NEAR(m->owner().position().x, spawn.x, 1e-4f);
    EXPECT_NEAR(m->owner().position().y, spawn.y, 1e-4f);
    // Placing another castle replaces the first.
    engine::handle<engine::object> first(ca->owner());
    // The handle watches the first castle's object. No scene step runs before the check, so the
    // old object has to be gone as soon as applySession returns.
    control::applySession(c);
    EXPECT_FALSE(first);
    auto other = item(item_groups::background, "night");
    control::applySession(other);  // other groups are ignored
    EXPECT_TRUE(king::currentCastle());
}

// Arrows are not simply one plus the extras: a plain bow gives 1, 2, 3 and 5 for 0, 1, 2 and 4
// bought, but 2 for 3 bought. A triple bow starts at 3 with none bought.
TEST_F(player_setup, the_arrow_count_follows_the_extra_arrows_bought) {
    auto c = item(item_groups::castle, "castle");
    auto g = item(item_groups::guard, "guard");
    control::applySession(c);
    control::applySession(g);
    struct row {
        const char* name;
        int bought;
        int arrows;
        const char* type;
    };
    const row rows[] = {
        {"bow", 0, 1, ""},          {"bow", 1, 2, ""},
        {"bow", 2, 3, ""},          {"bow", 3, 2, ""},
        {"bow", 4, 5, ""},          {"bow-triple", 0, 3, "triple"},
        {"bow-fire", 0, 1, "fire"}, {"bow-ice-big", 2, 3, "ice"},
    };
    // The rows share one guard, so each weapon after the first replaces the bow of the row before.
    // That is why the bow is fetched again and exactly one must remain.
    for (const auto& r : rows) {
        auto w = item(item_groups::weabon, r.name, r.bought);
        control::applySession(w);
        bow* b = guard_bow();
        ASSERT_TRUE(b) << r.name;
        EXPECT_EQ(b->arrow_count(), r.arrows) << r.name << " with " << r.bought;
        EXPECT_EQ(b->type, r.type) << r.name;
        EXPECT_EQ(king::currentGuard()->owner().get_components<bow>().size(), 1u) << "replaced";
    }
}

class touch_control : public player_setup {
protected:
    void SetUp() override {
        player_setup::SetUp();
        engine::input::script::clear();
        s.add_system(input);
        auto& canvas = s.create("#aim");
        canvas.add_component<engine::ui_canvas>();
        auto& stick_object = s.create("stick", &canvas);
        auto& rect = stick_object.add_component<engine::ui_rect>();
        // Anchors at opposite corners with no added size stretch the stick over its whole canvas,
        // so the scripted touches land on it.
        rect.anchor_min = {0, 0};
        rect.anchor_max = {1, 1};
        rect.size = {0, 0};
        stick = &stick_object.add_component<engine::ui_joystick>();
        data::aim_joystick() = stick;
        auto c = item(item_groups::castle, "castle");
        auto g = item(item_groups::guard, "guard");
        auto w = item(item_groups::weabon, "bow");
        control::applySession(c);
        control::applySession(g);
        control::applySession(w);
        king::currentLevelStatics() = {};
        frame();
    }
    void TearDown() override {
        data::aim_joystick().reset();
        player_setup::TearDown();
    }
    // The scene steps first, so control_frame works from the input and bow state of the same
    // frame.
    void frame() {
        s.step(1.0 / 60);
        control::control_frame();
    }
    engine::input_system input{engine::input_source::scripted};
    engine::ui_joystick* stick = nullptr;
};

TEST_F(touch_control, touch_nocks_a_drag_aims_and_lifting_looses_one_shot) {
    bow* b = guard_bow();
    ASSERT_TRUE(b);
    // Waits up to 120 frames, two seconds of scene time, for the bow to load. The assertion after
    // it stops the test if that was not enough, as a touch could not nock an arrow.
    for (int i = 0; i < 120 && b->loading_progress() < 1; ++i) frame();
    ASSERT_GE(b->loading_progress(), 1);
    engine::input::script::touch_down_canvas({900, 300});
    frame();
    EXPECT_TRUE(b->loaded());
    EXPECT_EQ(control::get_touch().phase, engine::touch_phase::began);
    // The aim runs opposite to the drag: 150 units to the left give a deflection of +1 in x, and
    // that full deflection is also a full pull.
    engine::input::script::touch_move_canvas({900 - 150, 300});  // pulled straight back
    frame();
    frame();
    EXPECT_NEAR(stick->deflection().x, 1, 1e-3f);
    EXPECT_NEAR(b->current_pull, 1, 1e-3f);
    engine::input::script::touch_up_canvas({900 - 150, 300});
    frame();
    EXPECT_FALSE(b->loaded());
    EXPECT_EQ(king::totalShootedArrows(), 1);

    // Straight away, while the bow reloads: the touch nocks nothing and lifting counts nothing.
    ASSERT_LT(b->loading_progress(), 1);
    engine::input::script::touch_down_canvas({900, 300});
    frame();
    EXPECT_FALSE(b->loaded());
    engine::input::script::touch_up_canvas({900, 300});
    frame();
    EXPECT_EQ(king::totalShootedArrows(), 1);
}

TEST_F(touch_control, nothing_happens_without_a_living_guard) {
    auto* m = dynamic_cast<man*>(king::currentGuard().get());
    ASSERT_TRUE(m);
    m->is_killed = true;
    engine::input::script::touch_down_canvas({900, 300});
    frame();
    EXPECT_FALSE(guard_bow()->loaded());
}

TEST(autoplay_aim, the_flat_arc_reaches_the_target) {
    const float v = 25, g = 9.81f;
    const engine::vec2 from{0, 0};
    for (engine::vec2 to : {engine::vec2{10, 0}, engine::vec2{20, -5}, engine::vec2{15, 3}}) {
        engine::vec2 d = autoplay::aim_for(from, to, v, g);
        EXPECT_NEAR(d.length(), 1, 1e-4f);
        // Fly the arrow: where is it when it passes the target's x?
        float t = (to.x - from.x) / (v * d.x);
        float y = from.y + v * d.y * t - 0.5f * g * t * t;
        EXPECT_NEAR(y, to.y, 1e-2f) << to.x << "," << to.y;
        // The sine of 45 degrees is about 0.707. A level target has two arcs that add up to 90
        // degrees, so the lob's sine would lie above this bound.
        EXPECT_LT(d.y, 0.71f) << "the flat arc, not the lob";
    }
    // Out of reach: the farthest shot, 45 degrees.
    engine::vec2 far = autoplay::aim_for(from, {500, 0}, v, g);
    EXPECT_NEAR(engine::angle_of(far), 45, 1e-3f);
}

}  // namespace
