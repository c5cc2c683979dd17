// Physics components as assets write them: loaded through the registry, copied working.

#include "engine/assets/assets.hpp"

#include <filesystem>
#include <fstream>

#include "engine/core/prefab.hpp"
#include "engine/log/log.hpp"
#include "physics_fixture.hpp"

namespace physics_test {
namespace {

// The hinge names its partner, "post", so loading has to resolve a sibling's name to a body. The
// bar's anchor of -0.5 cancels its position of 0.5, putting the hinge on the post. The bar gives
// no body type and relies on the default being dynamic.
const char* rig_json = R"({
  "name": "rig",
  "children": [
    {"name": "post", "layer": "ENEMY", "components": [
      {"type": "rigidbody", "body_type": "static"},
      {"type": "box_collider", "size": [0.2, 0.2]}]},
    {"name": "bar", "layer": "ENEMY", "position": [0.5, 0], "components": [
      {"type": "rigidbody", "mass": 2, "bullet": true, "gravity_scale": 1.5},
      {"type": "capsule_collider", "size": [1, 0.1], "direction": "horizontal"},
      {"type": "hinge_joint", "connected_body": "post", "anchor": [-0.5, 0],
       "use_limits": true, "lower_angle": -45, "upper_angle": 0}]},
    {"name": "zone", "position": [5, 0], "components": [
      {"type": "polygon_collider", "points": [[0, 0], [1, 0], [0, 1]], "is_trigger": true},
      {"type": "point_effector", "strength": -5, "falloff": "inverse_squared",
       "distance_scale": 2}]}
  ]
})";

class asset_test : public physics_fixture {
protected:
    asset_test() {
        root_ = std::filesystem::temp_directory_path() /
                ("arrowkeep_physics_" +
                 std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        std::filesystem::create_directories(root_ / "rigs");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // anything loads it.
        std::ofstream(root_ / "rigs" / "bar.json") << rig_json;
        assets::set_root(root_);
    }
    ~asset_test() override {
        // The cache is shared state that outlives the fixture, so it is emptied along with the
        // files it was loaded from.
        assets::clear_cache();
        std::filesystem::remove_all(root_);
    }
    std::filesystem::path root_;
};

TEST_F(asset_test, prefab_with_bodies_colliders_joint_and_field_loads_and_copies_working) {
    // Capturing has to start before the load, so that errors from parsing and from instantiating
    // are both seen.
    log::capture cap;
    auto rig = assets::load_prefab("rigs/bar");
    ASSERT_NE(rig, nullptr);
    object& a = instantiate(*rig, vec2{0, 0}, 0);
    // Most checks use this second copy: a joint still tied to the prefab or to the first copy
    // would fail the connected_body comparison below.
    object& b = instantiate(*rig, vec2{0, 10}, 0);
    EXPECT_TRUE(cap.messages(log_level::error).empty());

    object& bar = *b.find("bar");
    auto& rb = *bar.get_component<rigidbody>();
    EXPECT_EQ(rb.mass(), 2.0f);
    EXPECT_TRUE(rb.bullet());
    EXPECT_EQ(rb.gravity_scale(), 1.5f);
    EXPECT_EQ(b.find("post")->get_component<rigidbody>()->kind(), body_type::static_body);
    EXPECT_EQ(bar.get_component<capsule_collider>()->direction(), capsule_direction::horizontal);
    EXPECT_EQ(bar.layer(), physics_layers::enemy);
    auto& j = *bar.get_component<hinge_joint>();
    EXPECT_EQ(j.connected_body(), b.find("post")->get_component<rigidbody>());
    EXPECT_EQ(j.lower_angle(), -45.0f);
    auto& field = *b.find("zone")->get_component<point_effector>();
    EXPECT_EQ(field.falloff_mode(), falloff::inverse_squared);
    EXPECT_EQ(field.distance_scale(), 2.0f);
    EXPECT_TRUE(b.find("zone")->get_component<collider>()->is_trigger());
    EXPECT_EQ(b.find("zone")->get_component<polygon_collider>()->points().size(), 3u);

    // Gives the bar time to swing down from horizontal and settle against its lower limit.
    run(1.5);
    for (object* copy : {&a, &b}) {
        vec2 base = copy->position().xy();
        // The bar's right end is one unit from the hinge, so at -45 degrees it sits at (cos 45,
        // -sin 45) = (0.707, -0.707). Subtracting the copy's own position lets both share these
        // numbers.
        vec2 tip = copy->find("bar")->transform_point({0.5f, 0}) - base;
        EXPECT_NEAR(tip.x, 0.707f, 0.05f);  // hangs from its own post, at the lower limit
        EXPECT_NEAR(tip.y, -0.707f, 0.05f);
    }
}

}  // namespace
}  // namespace physics_test
