/*
 * Fills the engine's component registry with the game's kinds, starts what the run options ask
 * for, and copies the controller's state into the run report. register_components ties each kind
 * to a string name and some of its members to field names. Once the scene stands, boot works on it
 * and on king. report and finished take no scene: they read king's static members, so they
 * describe whichever level king holds at that moment.
 */
#include "game/program.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/registry.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/register.hpp"
#include "game/asset_checks.hpp"
#include "game/autoplay.hpp"
#include "game/data.hpp"
#include "game/enemy_spawner.hpp"
#include "game/gain.hpp"
#include "game/king.hpp"
#include "game/player_control.hpp"
#include "game/view_register.hpp"
#include "ui/form.hpp"
#include "ui/market_register.hpp"
#include "ui/screens_register.hpp"
#include "units/enemy_register.hpp"
#include "units/siege_register.hpp"
#include "units/units_register.hpp"
#include "weapons/enemy_weapons_register.hpp"
#include "weapons/weapons_register.hpp"

namespace game {

void register_components() {
    engine::register_media_components();
    engine::register_physics_components();
    register_view_components();
    register_units_components();
    register_weapons_components();
    register_enemy_weapons_components();
    register_enemy_components();
    register_siege_components();
    auto& r = engine::component_registry::get();
    r.add<data>("data");
    // The strings are the registry's names for the members: renaming a member leaves them alone,
    // while changing a string breaks whatever looks the field up by it.
    r.add<king>("king")
        .field("gift", &king::gift)
        .field("bonus", &king::bonus)
        .field("ski", &king::ski);
    r.add<enemy_spawner>("enemy_spawner")
        .field("offset", &enemy_spawner::offset)
        .field("range_def", &enemy_spawner::range_def);
    r.add<gain>("gain").field("gold_on_kill", &gain::gold_on_kill);
    r.add<_Gameo>("_Gameo").field("pass", &_Gameo::pass);
    r.add<autoplay>("autoplay").field("skill", &autoplay::skill);
    register_market_components();
    register_asset_checks();
    control::install();
    register_screen_components();
}

void boot(engine::scene& s, const boot_options& options) {
    // Both options are tested for presence, not value, so a skill of 0 still creates the player.
    if (options.autoplay) s.create("autoplay").add_component<autoplay>().skill = *options.autoplay;
    if (options.level) king::playLevel(*options.level);
}

void report(nlohmann::json& out) {
    out["level"] = king::currentLevel;
    out["kill_target"] = king::currentLevelMaxEnemys;
    out["wave_length"] = king::currentLevelMaxTime;
    out["gold"] = king::gold;
    out["kills"] = king::currentKilled();
    out["kills_by_kind"] = king::currentLevelStatics.killsByKind;
    out["shots"] = king::totalShootedArrows();
    out["hits"] = king::totalHitArrow();
    out["head_shots"] = king::totalHeadShots();
    // Left out until a result is declared. A declared loss holds false, so it writes "lose" and no
    // stars.
    if (king::declaredResult) {
        out["result"] = *king::declaredResult ? "win" : "lose";
        if (*king::declaredResult) out["stars"] = king::currentLevelStarCount();
    }
    out["unlocked_level"] = king::unlockedLevel;
    // An explicit array, so a run without results reports [] and not null.
    nlohmann::json played = nlohmann::json::array();
    for (const auto& r : king::results)
        played.push_back(
            {{"level", r.level}, {"result", r.won ? "win" : "lose"}, {"stars", r.stars}});
    out["results"] = std::move(played);
    out["screens_shown"] = form::shown_log;
    nlohmann::json items = nlohmann::json::object();
    for (const auto& it : king::items)
        items[it->name] = {{"count", it->currentCount},
                           {"selected", it->selected},
                           {"upgrade", it->currentUpgrade()}};
    out["items"] = std::move(items);
}

// The level must be above 0: a result declared while currentLevel is 0 does not count.
bool finished() { return king::currentLevel > 0 && king::declaredResult.has_value(); }

}  // namespace game
