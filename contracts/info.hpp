#pragma once
// The main configuration, authored in the asset "info", and the geometry every other part
// measures the world with: where the ground is, the visible world, distances between units,
// the unit a collider belongs to, world to canvas conversion.

#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "contracts/bounds.hpp"
#include "contracts/clip_header.hpp"
#include "contracts/config_records.hpp"
#include "engine/core/math.hpp"

namespace engine {
class collider;
class load_context;
class object;
}  // namespace engine

namespace game {

class unit_contract;

// Pictures are named by their asset path; empty for none.
using picture = std::string;

// What an ability name means to the bow, the arrow and the asset check, resolved once when
// "info" is read so that no shot or hit scans `abCons` or compares names.
struct ability_info {
    // Listed in `abCons`, or one of the abilities the game knows without an entry: none, the
    // fan of three arrows and the piercing arrow.
    bool known = false;
    // At least one `abCons` entry carries this name: its sounds replace the plain ones.
    bool listed = false;
    bool strike = false;
    bool triple = false;
    // Non-empty sounds of every entry with this name, in list order.
    std::vector<std::string> shoot_sounds;
    std::vector<std::string> ground_sounds;
    // The first entry's `soundUnit` (may be empty).
    std::string unit_sound;
};

struct info {
    std::vector<bounds_mini> bounds_by_header;
    engine::vec3 bow_T_pivot;
    float bow_triple_angle = 10;
    engine::vec3 castle_spawn;
    float max_arm_pull = -0.8f;
    clip_header_list default_stickman;
    float stickman_kill_add_force = 0;
    // How many dead stickmen may lie about at once; past it the oldest starts to fade at once,
    // so a long fight at the wall never piles up more bodies than the physics can carry.
    int most_lying_bodies = 40;
    float catapult_worker_epsilon = 0.2f;
    curve bomb_default_curve{{{0, 1}, {1, 0}}};
    std::vector<ultraUnitProp> unltraUnitProps;
    ADS_Show_set aDS_Show_Set;
    picture pauseSprite, unpauseSprite;
    picture selectSprite, nonSelectSprite;
    picture defaultIconSprite;
    int defaultGold = 50;
    int defaultUnlockedLevel = 1;
    std::vector<abilityConfig> abCons;
    float camerShockOverTimeFactor = 20;
    float freezeEffect = 0.7f;
    float heatingFactor = 5;
    engine::color freezeColor{0, 0, 0, 0};
    float inverseBlackForceFactor = 8;
    std::vector<ultraUnitProp> ultras;
    float strikeArrowScale = 2;
    float strikeArrowScalePolygon = 3;
    picture selectButtonSprite;
    picture unSelectButtonSprite;
    float interactableAlpha = 0.7f;
    engine::color nonSelectedColor{0, 0, 0, 0};
    engine::color selectedColor{0, 0, 0, 0};
    engine::color fireColor{0, 0, 0, 0};
    engine::color poisonColor{0, 0, 0, 0};
    std::vector<int> bowUpgradesCosts{80, 150, 250, 400, 600, 800, 1000, 1300, 1700, 2500, 3000};
    int giftReward = 150;
    int gift2 = 250;
    std::string webOnline;

    // `abCons` by ability name; filled by read().
    std::map<std::string, ability_info, std::less<>> abilities;
    // The record of an ability name; a name neither listed nor built in gives a record whose
    // `known` is false.
    const ability_info& ability(std::string_view name) const;
    // Rebuilds `abilities` from `abCons`.
    void resolve_abilities();

    // The asset "info", read at the first access and again whenever the asset database has
    // forgotten it. Without the asset (a fault already logged) every value is its default.
    static const info& i();
    // Reads a record; faults go through the context.
    static info read(const nlohmann::json& j, engine::load_context& ctx);

    // Layer numbers of "out", "out2" and "out3", set by the scene registry when created.
    static int& out_any();
    static int& out_not_self();
    static int& out_not_any();

    // The world y of the ground: the second child of the main camera's object.
    static float land_y();
    static float pure_land_y() { return land_y(); }
    // The visible world, its bottom edge on the ground line.
    static bounds world_rect();
    // A world point on the UI canvas, relative to the canvas centre, in canvas units.
    static engine::vec3 world_to_canvas(engine::vec3 p);
    // Horizontal gap between the nearest points of two units' distance boxes.
    static float distance(const unit_contract& a, const unit_contract& b);
    // Straight (x, y) gap between the same points.
    static float distanceFullt(const unit_contract& a, const unit_contract& b);
    // 0 inside the box, else the 2D distance to its nearest point.
    static float distance(const bounds& a, engine::vec2 p);
    // The unit a collider belongs to, climbing over "inix" parts; none for "npu" parts.
    static unit_contract* get_unit(const engine::collider& c);
    static unit_contract* get_unit(const engine::collider& c, engine::object*& stopped_at);
    // The same search from a collider's object.
    static unit_contract* get_unit(engine::object& collider_object, engine::object*& stopped_at);
    // A local box placed at t's position and scaled by its overall scale; rotation ignored.
    static bounds get_bounds_from_local(const engine::object& t, const bounds& local);
    static engine::color AlphaBlend(const engine::color& overlay, const engine::color& color);
    // Loaded fraction of a weapon whose loading ends at `timer` and lasts `reload` seconds.
    static float get_loading_progress_current(float timer, float reload);
};

}  // namespace game
