// The scene pieces the game relies on: camera with backgrounds and ground marker, the UI
// canvas, the pool manager.
#include <gtest/gtest.h>

#include "contracts/camera_shocker.hpp"
#include "contracts/info.hpp"
#include "engine/assets/assets.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/scene.hpp"
#include "engine/log/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/register.hpp"
#include "engine/ui/ui_canvas.hpp"
#include "engine/ui/ui_rect.hpp"
#include "game/camera_controls.hpp"
#include "pool/pool.hpp"
#include "program/view_register.hpp"
#include "ui/market_register.hpp"
#include "ui/screens_register.hpp"

using namespace game;

namespace {

class prefabs : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::register_media_components();
        game::register_view_components();
        game::register_screen_components();
        game::register_market_components();
    }
    void SetUp() override { engine::assets::set_root(ARROWKEEP_SOURCE_DIR "/assets"); }

    // Loads a prefab into the scene; it must load without a fault.
    engine::object& place(const char* path) {
        engine::log::capture cap;
        auto p = engine::assets::load_prefab(path);
        EXPECT_TRUE(p) << path;
        EXPECT_EQ(cap.count(engine::log_level::error), 0) << path;
        EXPECT_EQ(cap.count(engine::log_level::warning), 0) << path;
        return p ? engine::instantiate(*p) : s.create("missing");
    }

    engine::scene s;
};

TEST_F(prefabs, the_camera_carries_its_backgrounds_first_and_its_ground_marker_second) {
    engine::object& cam = place("prefabs/camera");
    ASSERT_NE(cam.get_component<engine::camera>(), nullptr);
    ASSERT_NE(cam.get_component<cam_orto_set>(), nullptr);
    EXPECT_EQ(engine::camera::main(), cam.get_component<engine::camera>());
    ASSERT_GE(cam.child_count(), 2);
    engine::object* backs = cam.find_child("#backs");
    ASSERT_NE(backs, nullptr);
    EXPECT_GE(backs->child_count(), 2) << "the level start picks one at random";
    EXPECT_EQ(cam.child(1)->name(), "ground");
    EXPECT_LT(info::land_y(), cam.position().y) << "the ground lies below the middle of the view";
    EXPECT_GT(info::land_y(), cam.position().y - cam.get_component<engine::camera>()->half_height)
        << "and inside it";
    EXPECT_FLOAT_EQ(cam.position().z, -10);
}

TEST_F(prefabs, the_shaker_starts_from_the_camera_prefab) {
    engine::object& cam = place("prefabs/camera");
    CameraShocker::init();
    EXPECT_EQ(CameraShocker::camera.get(), cam.get_component<engine::camera>());
    EXPECT_EQ(CameraShocker::o_origin, cam.local_position().xy());
}

TEST_F(prefabs, the_canvas_holds_a_stretched_root_for_the_screens) {
    engine::object& ui = place("prefabs/canvas");
    EXPECT_EQ(ui.name(), "#UI");
    ASSERT_NE(ui.get_component<engine::ui_canvas>(), nullptr);
    engine::object* screens = ui.find_child("screens");
    ASSERT_NE(screens, nullptr);
    auto* r = screens->get_component<engine::ui_rect>();
    ASSERT_NE(r, nullptr);
    auto area = r->canvas_rect();
    auto size = ui.get_component<engine::ui_canvas>()->size();
    EXPECT_FLOAT_EQ(area.size.x, size.x);
    EXPECT_FLOAT_EQ(area.size.y, size.y);
}

TEST_F(prefabs, the_pool_manager_takes_office_and_parks_itself) {
    pool::manager_.reset();
    engine::object& m = place("prefabs/pool_manager");
    EXPECT_EQ(m.name(), "pool manager");
    EXPECT_EQ(pool::manager_.get(), m.get_component<pool>());
    EXPECT_FALSE(m.active_self());
}

}  // namespace
