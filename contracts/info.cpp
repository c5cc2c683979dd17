/*
 * Loads the main configuration and answers questions about the world's geometry. Each record type
 * has its own read_value overload; info::read gathers the members, puts back defaults for values
 * that are out of range, and builds the ability table last, from the finished list. The measuring
 * functions work from the main camera, the units' boxes or a collider's object as they stand at
 * the call, so their answers change as the scene moves. The three layer numbers belong to the game
 * state, not to the configuration record.
 */
#include "contracts/info.hpp"

#include <nlohmann/json.hpp>

#include "contracts/asset_source.hpp"
#include "contracts/data.hpp"
#include "contracts/game_state.hpp"
#include "contracts/record_names.hpp"
#include "contracts/unit_contract.hpp"
#include "engine/assets/assets.hpp"
#include "engine/core/object.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/screen.hpp"
#include "engine/time/clock.hpp"
#include "engine/ui/ui_canvas.hpp"

namespace game {

bool read_value(const nlohmann::json& j, bounds& v, load_context& c) {
    record_members m(j, c);
    m("center", v.center)("extents", v.extents);
    // The result says only whether the JSON was an object, as in the other record readers below
    // that end this way.
    return m.is_object();
}

bool read_value(const nlohmann::json& j, curve::key& v, load_context& c) {
    record_members m(j, c);
    m("time", v.time)("value", v.value);
    return m.is_object();
}

bool read_value(const nlohmann::json& j, curve& v, load_context& c) {
    // In JSON a curve is its list of keys itself, with no object around it.
    return read_value(j, v.keys, c);
}

bool read_value(const nlohmann::json& j, bounds_mini& v, load_context& c) {
    record_members m(j, c);
    m("name", v.name)("bounds", v.bounds)("distance_clif", v.distance_clif);
    return m.is_object();
}

bool read_value(const nlohmann::json& j, ADS_Show_set& v, load_context& c) {
    record_members m(j, c);
    m("pause_limit_to_show", v.pause_limit_to_show)("default_period", v.default_period)(
        "win", v.win)("lose", v.lose)("buy_item", v.buy_item)("upgradeItem", v.upgradeItem);
    // by_time() divides by this period: zero would give an infinite rate and a negative one would
    // lower the pressure. The fault is reported and 120 put back, yet the record still counts as
    // read.
    if (v.default_period <= 0) {
        c.error_at("/default_period", "must be above 0");
        v.default_period = ADS_Show_set{}.default_period;
    }
    return m.is_object();
}

bool read_value(const nlohmann::json& j, abilityConfig& v, load_context& c) {
    record_members m(j, c);
    m("ability", v.ability)("soundGround", v.soundGround)("soundShoot", v.soundShoot)("soundUnit",
                                                                                      v.soundUnit);
    return m.is_object();
}

bool read_value(const nlohmann::json& j, ultraUnitPropSet& v, load_context& c) {
    record_members m(j, c);
    m("prop", v.prop)("value", v.value);
    return m.is_object();
}

bool read_value(const nlohmann::json& j, ultraUnitProp& v, load_context& c) {
    record_members m(j, c);
    m("type", v.type)("effects", v.effects)("color", v.color);
    return m.is_object();
}

bool read_value(const nlohmann::json& j, clip_header_list& v, load_context& c) {
    // read_clip_headers returns nothing, so success is judged by whether the context's error count
    // grew while it ran.
    int before = c.errors();
    read_clip_headers(v, j, c);
    return c.errors() == before;
}

namespace {
// The layer numbers' part of the game state: none until the scene registry sets them.
struct out_layers {
    int any = -1;
    int not_self = -1;
    int not_any = -1;
};
out_layers& out_kept() { return part<out_layers>(); }
}  // namespace

int& info::out_any() { return out_kept().any; }
int& info::out_not_self() { return out_kept().not_self; }
int& info::out_not_any() { return out_kept().not_any; }

info info::read(const nlohmann::json& j, load_context& c) {
    info v;
    record_members m(j, c);
    m("bounds_by_header", v.bounds_by_header)("bow_T_pivot", v.bow_T_pivot)(
        "bow_triple_angle", v.bow_triple_angle)("castle_spawn", v.castle_spawn)(
        "max_arm_pull", v.max_arm_pull)("default_stickman", v.default_stickman)(
        "stickman_kill_add_force", v.stickman_kill_add_force)("catapult_worker_epsilon",
                                                              v.catapult_worker_epsilon)(
        "bomb_default_curve", v.bomb_default_curve)("unltraUnitProps", v.unltraUnitProps)(
        "aDS_Show_Set", v.aDS_Show_Set)("pauseSprite", v.pauseSprite)(
        "unpauseSprite", v.unpauseSprite)("selectSprite", v.selectSprite)(
        "nonSelectSprite", v.nonSelectSprite)("defaultIconSprite", v.defaultIconSprite)(
        "defaultGold", v.defaultGold)("defaultUnlockedLevel", v.defaultUnlockedLevel)(
        "abCons", v.abCons)("camerShockOverTimeFactor", v.camerShockOverTimeFactor)(
        "freezeEffect", v.freezeEffect)("heatingFactor", v.heatingFactor)(
        "freezeColor", v.freezeColor)("inverseBlackForceFactor", v.inverseBlackForceFactor)(
        "ultras", v.ultras)("strikeArrowScale", v.strikeArrowScale)("strikeArrowScalePolygon",
                                                                    v.strikeArrowScalePolygon)(
        "selectButtonSprite", v.selectButtonSprite)("unSelectButtonSprite", v.unSelectButtonSprite)(
        "interactableAlpha", v.interactableAlpha)("nonSelectedColor", v.nonSelectedColor)(
        "selectedColor", v.selectedColor)("fireColor", v.fireColor)("poisonColor", v.poisonColor)(
        "bowUpgradesCosts", v.bowUpgradesCosts)("giftReward", v.giftReward)("gift2", v.gift2)(
        "webOnline", v.webOnline)("most_lying_bodies", v.most_lying_bodies);
    // The limit must leave room for at least one body; anything lower is reported and replaced by
    // the default of 40.
    if (v.most_lying_bodies < 1) {
        c.error_at("/most_lying_bodies", "must be at least 1");
        v.most_lying_bodies = info{}.most_lying_bodies;
    }
    // Has to follow the reading of `abCons` and come before the record is handed out, as ability()
    // searches only the finished table and the built-in names.
    v.resolve_abilities();
    return v;
}

namespace {

// `listed` stays false and the sound lists stay empty, so a built-in ability keeps the plain
// sounds.
ability_info built_in(bool strike, bool triple) {
    ability_info r;
    r.known = true;
    r.strike = strike;
    r.triple = triple;
    return r;
}

}  // namespace

void info::resolve_abilities() {
    // Without this a second call would append every sound again to the records already there.
    abilities.clear();
    for (const auto& ab : abCons) {
        auto [it, fresh] = abilities.try_emplace(ab.ability);
        ability_info& r = it->second;
        // Only the first entry of a name sets the flags and the unit sound, even if that sound is
        // empty. Later ones just add sounds: two entries of one name with shoot sounds "a" and "b"
        // end as one record holding both, in that order.
        if (fresh) {
            r.known = r.listed = true;
            r.strike = ab.ability == "strike";
            r.triple = ab.ability == "triple";
            r.unit_sound = ab.soundUnit;
        }
        if (!ab.soundShoot.empty()) r.shoot_sounds.push_back(ab.soundShoot);
        if (!ab.soundGround.empty()) r.ground_sounds.push_back(ab.soundGround);
    }
}

const ability_info& info::ability(std::string_view name) const {
    // The table goes first, so an `abCons` entry named "strike" or "triple" hides the built-in
    // record and brings its own sounds. A reference returned from here lasts until the table is
    // rebuilt or its info goes; the static records below outlive both.
    if (auto it = abilities.find(name); it != abilities.end()) return it->second;
    static const ability_info plain = built_in(false, false);
    static const ability_info strike = built_in(true, false);
    static const ability_info triple = built_in(false, true);
    static const ability_info unknown;
    if (name.empty()) return plain;
    if (name == "strike") return strike;
    if (name == "triple") return triple;
    return unknown;
}

const info& info::i() { return cached_record<info>("info"); }

float info::land_y() {
    engine::camera* cam = engine::camera::main();
    if (!cam) return 0;
    engine::object* marker = cam->owner().child(1);
    return marker ? marker->position().y : 0;
}

bounds info::world_rect() {
    engine::camera* cam = engine::camera::main();
    if (!cam) return {};
    engine::vec2 c = cam->owner().position().xy();
    engine::vec2 half = cam->half_extent();
    bounds b{{c.x, c.y, 0}, {half.x, half.y, 0}};
    // Shifts the box without resizing it. With the camera at y 3 and a half height of 5 the bottom
    // is at -2; if the ground is at -4, the centre moves by -2 to 1 and the bottom lands on -4.
    b.center.y += land_y() - b.min().y;
    return b;
}

engine::vec3 info::world_to_canvas(engine::vec3 p) {
    engine::camera* cam = engine::camera::main();
    if (!cam) return {};
    engine::ui_canvas* canvas = data::canvas().get();
    // Until the registry has found a canvas, the screen's canvas size stands in for it.
    engine::vec2 size = canvas ? canvas->size() : engine::screen::canvas_size();
    engine::vec2 v = cam->world_to_viewport(p.xy());
    // The viewport's middle, 0.5, maps to 0. On a canvas 800 wide, a viewport x of 0.75 gives 600
    // - 400 = 200.
    return {v.x * size.x - size.x / 2, v.y * size.y - size.y / 2, 0};
}

namespace {
// The nearest points of a's and b's distance boxes, each to the other's centre.
std::pair<engine::vec3, engine::vec3> nearest_points(const unit_contract& a,
                                                     const unit_contract& b) {
    // Each point is sought towards the other box's centre, not its nearest edge. For boxes level
    // with each other, centred at x 0 and 10 with half widths 1 and 2, the points lie at 1 and 8,
    // a gap of 7.
    bounds ba = a.distance_bounds(), bb = b.distance_bounds();
    return {ba.closest_point(bb.center), bb.closest_point(ba.center)};
}
}  // namespace

float info::distance(const unit_contract& a, const unit_contract& b) {
    auto [pa, pb] = nearest_points(a, b);
    return std::fabs(pa.x - pb.x);
}

float info::distanceFullt(const unit_contract& a, const unit_contract& b) {
    auto [pa, pb] = nearest_points(a, b);
    return engine::distance(pa.xy(), pb.xy());
}

float info::distance(const bounds& a, engine::vec2 p) {
    engine::vec3 q{p, 0};
    if (a.contains(q)) return 0;
    return engine::distance(a.closest_point(q).xy(), p);
}

unit_contract* info::get_unit(const engine::collider& c) {
    engine::object* stopped_at = nullptr;
    return get_unit(c, stopped_at);
}

unit_contract* info::get_unit(const engine::collider& c, engine::object*& stopped_at) {
    return get_unit(c.owner(), stopped_at);
}

unit_contract* info::get_unit(engine::object& collider_object, engine::object*& stopped_at) {
    // Climbs while the object is tagged "inix" and has a parent, so it ends at the first object
    // without that tag or at the root.
    engine::object* s = &collider_object;
    while (s->compare_tag("inix") && s->parent()) s = s->parent();
    // Set before the "npu" test, so the caller learns where the climb ended even when no unit is
    // returned.
    stopped_at = s;
    if (s->compare_tag("npu")) return nullptr;
    return s->get_component_in_parent<unit_contract>();
}

bounds info::get_bounds_from_local(const engine::object& t, const bounds& local) {
    engine::vec2 s2 = t.lossy_scale();
    float sz = 1;
    // The overall scale above has only x and y, so the z factor is multiplied up from t itself to
    // the root.
    for (const engine::object* o = &t; o; o = o->parent()) sz *= o->local_scale().z;
    engine::vec3 s{s2.x, s2.y, sz};
    engine::vec3 p = t.position();
    auto scaled = [&](engine::vec3 v) { return engine::vec3{v.x * s.x, v.y * s.y, v.z * s.z}; };
    // A mirrored unit (negative x scale) keeps a box of positive size.
    engine::vec3 e = scaled(local.extents);
    // The centre keeps the sign of the scale, so it mirrors with the unit. At x 10 with x scale
    // -2, a local centre of 1 and extent of 0.5 become 8 and 1.
    return {scaled(local.center) + p, {std::fabs(e.x), std::fabs(e.y), std::fabs(e.z)}};
}

engine::color info::AlphaBlend(const engine::color& overlay, const engine::color& color) {
    // The base shows through only where the overlay lets it. Red at alpha 0.5 over opaque blue
    // gives k = 0.5 and the result (0.5, 0, 0.5, 1). The channels come out already weighted by
    // alpha.
    float k = (1 - overlay.a) * color.a;
    return {k * color.r + overlay.a * overlay.r, k * color.g + overlay.a * overlay.g,
            k * color.b + overlay.a * overlay.b, k + overlay.a};
}

float info::get_loading_progress_current(float timer, float reload) {
    // With `timer` 12, `reload` 4 and the clock at 9, this is 1 - 3/4 = 0.25. The result is not
    // clamped: it passes 1 once `timer` is behind and is negative more than `reload` seconds
    // before it. `reload` must not be 0.
    return 1 - (timer - static_cast<float>(engine::time::now())) / reload;
}

}  // namespace game
