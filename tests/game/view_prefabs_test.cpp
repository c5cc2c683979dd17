// The scene pieces the game relies on: camera with backgrounds and ground marker, the UI
// canvas, the pool manager.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "contracts/camera_shocker.hpp"
#include "contracts/info.hpp"
#include "engine/assets/assets.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/scene.hpp"
#include "engine/log/log.hpp"
#include "engine/media/register.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sprite.hpp"
#include "engine/ui/ui_canvas.hpp"
#include "engine/ui/ui_rect.hpp"
#include "game/backdrop.hpp"
#include "game/camera_controls.hpp"
#include "pool/pool.hpp"
#include "program/view_register.hpp"
#include "ui/market_register.hpp"
#include "ui/screens_register.hpp"

using namespace game;

namespace {

// Loads the shipped camera, canvas and pool manager prefabs from the source tree's assets and
// checks the structure that game code depends on. Component kinds are registered once for the
// suite and the asset root is set before each test; place() then loads a prefab, demands a silent
// log and instantiates it. The backdrop test combines the catalogue's background items with the
// stage backdrops and samples each one's coverage of a wide view.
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
        // The counts are read before instantiate runs, so they cover loading alone and not what
        // the components do when created.
        engine::log::capture cap;
        auto p = engine::assets::load_prefab(path);
        EXPECT_TRUE(p) << path;
        EXPECT_EQ(cap.count(engine::log_level::error), 0) << path;
        EXPECT_EQ(cap.count(engine::log_level::warning), 0) << path;
        // A failed load still yields an object, an empty one, so the calling test goes on to fail
        // at its own assertions instead of dereferencing nothing.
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
    EXPECT_GE(backs->child_count(), 2) << "the level start shows one of them";
    EXPECT_EQ(cam.child(1)->name(), "ground");
    // The ground line must lie between the view's centre and its lower edge, which is the centre
    // minus half_height.
    EXPECT_LT(info::land_y(), cam.position().y) << "the ground lies below the middle of the view";
    EXPECT_GT(info::land_y(), cam.position().y - cam.get_component<engine::camera>()->half_height)
        << "and inside it";
    EXPECT_FLOAT_EQ(cam.position().z, -10);
}

// The names of the catalogue's background items.
std::vector<std::string> background_items() {
    std::vector<std::string> names;
    for (const std::string& path : engine::assets::list("items")) {
        // Reads the raw records instead of loading the catalogue, so no game state is needed. A
        // path without a record, or an item without a group, is passed over.
        const nlohmann::json* doc = engine::assets::record(path);
        if (doc && doc->contains("item") && (*doc)["item"].value("group", "") == "background")
            names.push_back((*doc)["item"].value("name", ""));
    }
    return names;
}

TEST_F(prefabs, each_stage_and_background_item_has_a_backdrop_that_fills_a_wide_screen) {
    engine::object& cam = place("prefabs/camera");
    engine::object* backs = cam.find_child("#backs");
    ASSERT_NE(backs, nullptr);
    std::vector<std::string> looks = background_items();
    ASSERT_FALSE(looks.empty());
    // Stage backdrops are looked up by name among the same children as the item backgrounds, so
    // both kinds go through the same checks.
    for (int level : {1, 21, 41}) looks.emplace_back(stage_backdrop(level, 60));

    // A 21:9 view, with a margin for the camera's shake.
    const float half_h = cam.get_component<engine::camera>()->half_height + 1;
    // The margin of 1 is taken off before widening to 21:9 and added again after, so it is not
    // scaled. With a half height of 15, half_h is 16 and half_w is 15 * 21 / 9 + 1 = 36.
    const float half_w = (half_h - 1) * 21 / 9 + 1;
    const engine::vec2 centre = cam.position().xy();
    for (const std::string& name : looks) {
        SCOPED_TRACE(name);
        engine::object* look = backs->find_child(name);
        // Stops the whole test at the first missing backdrop, since the checks below dereference
        // it.
        ASSERT_NE(look, nullptr);
        std::vector<engine::sprite*> sprites =
            look->get_components_in_children<engine::sprite>(true);
        // Behind the battle: nothing of the scenery may cover a stickman.
        for (engine::sprite* sp : sprites)
            EXPECT_EQ(sp->sorting_layer, "back") << sp->owner().name();
        // The plain rectangles (sky bands and earth) alone leave no hole anywhere in the view.
        auto covered = [&](engine::vec2 p) {
            for (engine::sprite* sp : sprites) {
                // Other shapes are skipped, so decoration cannot hide a gap between the plain
                // rectangles.
                if (sp->shape != engine::sprite_shape::rectangle) continue;
                engine::vec2 c = sp->owner().position().xy() + sp->offset;
                // A point is inside when it is within half the size of the centre on both axes,
                // edges included, so rectangles that just touch leave no gap. The object's scale
                // and rotation are not considered.
                if (std::abs(p.x - c.x) <= sp->size.x / 2 && std::abs(p.y - c.y) <= sp->size.y / 2)
                    return true;
            }
            return false;
        };
        // Samples 17 by 17 points from edge to edge. The step of 0.125 is exact in binary, so the
        // loop does reach 1 and tests the far edges.
        for (float fx = -1; fx <= 1; fx += 0.125f)
            for (float fy = -1; fy <= 1; fy += 0.125f) {
                engine::vec2 p = centre + engine::vec2{fx * half_w, fy * half_h};
                EXPECT_TRUE(covered(p)) << "(" << p.x << ", " << p.y << ")";
            }
        // The earth's top edge is the ground line the stickmen walk on.
        float top = -1e9f;
        // A rectangle counts as earth when its centre lies below the ground line, which leaves out
        // sky bands centred above it. If none qualifies, top stays at -1e9 and the check below
        // fails.
        for (engine::sprite* sp : sprites)
            if (sp->shape == engine::sprite_shape::rectangle &&
                sp->owner().position().y + sp->offset.y < info::land_y())
                top = std::max(top, sp->owner().position().y + sp->offset.y + sp->size.y / 2);
        EXPECT_NEAR(top, info::land_y(), 0.01f);
    }
}

TEST_F(prefabs, the_shaker_starts_from_the_camera_prefab) {
    engine::object& cam = place("prefabs/camera");
    // The prefab must be in the scene first, because init() takes both the camera and its resting
    // position from there.
    CameraShocker::init();
    EXPECT_EQ(CameraShocker::camera().get(), cam.get_component<engine::camera>());
    EXPECT_EQ(CameraShocker::o_origin(), cam.local_position().xy());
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
    // Equal sizes show that the root is stretched over the canvas, whatever size the canvas has.
    EXPECT_FLOAT_EQ(area.size.x, size.x);
    EXPECT_FLOAT_EQ(area.size.y, size.y);
}

TEST_F(prefabs, the_pool_manager_takes_office_and_parks_itself) {
    // Clears the shared handle so that a manager left from earlier cannot pass for the one placed
    // here.
    pool::manager().reset();
    engine::object& m = place("prefabs/pool_manager");
    EXPECT_EQ(m.name(), "pool manager");
    EXPECT_EQ(pool::manager().get(), m.get_component<pool>());
    // The object is inactive yet stays registered, so callers must reach it through
    // pool::manager().
    EXPECT_FALSE(m.active_self());
}

}  // namespace
