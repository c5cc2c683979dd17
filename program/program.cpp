/*
 * Joins the game to the program that runs it: it registers component kinds, installs services,
 * applies the start options and fills the run report. Item options go through one parser and one
 * upgrade check, then either change the catalogue in memory for a level run or only get checked
 * and set the bows of a preview scene. boot() starts the level last, once everything that shapes
 * the run is in place. The report and finished() read the state that king and the other counters
 * hold at the moment of the call.
 */
#include "program/program.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "ads/ads_register.hpp"
#include "ads/king_ads.hpp"
#include "contracts/data.hpp"
#include "contracts/gain.hpp"
#include "contracts/game_state.hpp"
#include "contracts/unit_contract.hpp"
#include "engine/assets/assets.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"
#include "engine/media/register.hpp"
#include "engine/physics/physics.hpp"
#include "game/asset_checks.hpp"
#include "game/autoplay.hpp"
#include "game/enemy_spawner.hpp"
#include "game/king.hpp"
#include "game/level_flow.hpp"
#include "game/player_control.hpp"
#include "pool/audio_object.hpp"
#include "pool/pool_sound.hpp"
#include "program/view_register.hpp"
#include "spells/spells_register.hpp"
#include "ui/form.hpp"
#include "ui/market_register.hpp"
#include "ui/market_screens.hpp"
#include "ui/screens_links.hpp"
#include "ui/screens_register.hpp"
#include "units/enemy_register.hpp"
#include "units/siege_register.hpp"
#include "units/spell_record.hpp"
#include "units/units_register.hpp"
#include "weapons/bow.hpp"
#include "weapons/enemy_weapons_register.hpp"
#include "weapons/shot_rehearsal.hpp"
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
    register_spells_components();
    // The strings are the names that assets use for a kind and its fields. A C++ member can be
    // renamed freely, but changing a string breaks the assets written with it.
    auto& r = engine::component_registry::get();
    r.add<data>("data");
    r.add<king>("king")
        .field("gift", &king::gift)
        .field("bonus", &king::bonus)
        .field("ski", &king::ski);
    r.add<enemy_spawner>("enemy_spawner")
        .field("offset", &enemy_spawner::offset)
        .field("range_def", &enemy_spawner::range_def);
    r.add<gain>("gain").field("gold_on_kill", &gain::gold_on_kill);
    r.add<gameo>("_Gameo").field("pass", &gameo::pass);
    r.add<autoplay>("autoplay").field("skill", &autoplay::skill);
    register_market_components();
    register_asset_checks();
    register_screen_components();
    register_ads_components();
}

void install_services() {
    services::install(&control::service());
    services::install(&pool_sound::instance());
    install_screens();
    king_ads::install();
    market_screens::install();
    services::install(&level_flow::instance());
}

namespace {

// One entry of --item: NAME, or NAME:STEPS for an item upgraded so far for the run.
struct wanted_item {
    std::string name;
    // Empty means that no upgrade was asked for and the item keeps the one it has; 0 is a request
    // of its own and sets the upgrade to 0.
    std::optional<int> steps;
};

// "bow:3" gives the name "bow" and 3 steps; "bow" gives the name alone. On failure `error` holds
// the message and `out` may already carry the name.
bool read_wanted(const std::string& wanted, wanted_item& out, std::string& error) {
    auto colon = wanted.find(':');
    // Without a colon the count is npos, so substr takes the whole entry.
    out.name = wanted.substr(0, colon);
    // Clears what an earlier use of the same `out` may have left, so that an entry without a colon
    // really reports no steps.
    out.steps.reset();
    if (colon == std::string::npos) return true;
    const std::string digits = wanted.substr(colon + 1);
    int steps = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), steps);
    // Three checks, as each catches something else: "bow:" has no digits and sets ec, "bow:3x"
    // stops before the end of the text, and "bow:-1" parses well but is below 0.
    if (ec != std::errc() || end != digits.data() + digits.size() || steps < 0) {
        error = "\"" + wanted + "\": the upgrade after ':' must be a whole number from 0";
        return false;
    }
    out.steps = steps;
    return true;
}

// A missing step count is taken as 0 and therefore fits. The message can read *w.steps without a
// test, because only a count that was given can exceed `most`. With 5 steps in the catalogue, 5
// passes and 6 is refused.
bool steps_fit(const itemType& it, const wanted_item& w, std::string& error) {
    int most = static_cast<int>(it.upgradeConfig->steps.size());
    if (w.steps.value_or(0) <= most) return true;
    error = "\"" + w.name + "\" has " + std::to_string(most) + " upgrade steps, not " +
            std::to_string(*w.steps);
    return false;
}

// Owned and selected in memory only: a run for a tool leaves the saved choice alone.
bool select_for_run(const std::string& wanted, std::string& error) {
    // Parsing, lookup and the upgrade check all come before the first change, so an entry that
    // fails leaves the catalogue as it was. Entries before it in the same list have already been
    // applied.
    wanted_item w;
    if (!read_wanted(wanted, w, error)) return false;
    std::shared_ptr<itemType> chosen;
    for (const auto& it : king::items())
        if (it->name == w.name) chosen = it;
    if (!chosen) {
        error = "no catalogue item \"" + w.name + "\"";
        return false;
    }
    if (!steps_fit(*chosen, w, error)) return false;
    // The whole group is cleared first, which keeps one selected item per group. When a list names
    // two items of a group, the later one stays selected.
    for (const auto& it : king::items())
        if (it->group == chosen->group) it->selected = false;
    chosen->selected = true;
    // Raises a count of 0 to 1 so that the item counts as owned; a larger count is kept.
    chosen->currentCount = std::max(chosen->currentCount, 1);
    if (w.steps) chosen->currentUpgrade(*w.steps);
    return true;
}

// Calls `each` on every entry of a comma-separated list, up to the first that fails.
template <class F>
bool all_of_list(const std::string& list, F each) {
    // For "a,b" the entries start at 0 and 2, and `from` then becomes 4, past the size of 3, which
    // ends the loop. Because `from` may equal the size, an empty list or a trailing comma still
    // hands an empty entry to `each`, which can refuse it.
    std::size_t from = 0;
    while (from <= list.size()) {
        // find gives npos for the last entry; the minimum turns that into the end of the list, so
        // that `comma + 1` cannot wrap round to 0.
        auto comma = std::min(list.find(',', from), list.size());
        if (!each(list.substr(from, comma - from))) return false;
        from = comma + 1;
    }
    return true;
}

// A comma-separated list of items, each selected in its own group.
bool select_all_for_run(const std::string& list, std::string& error) {
    return all_of_list(list,
                       [&](const std::string& wanted) { return select_for_run(wanted, error); });
}

// The ability a bow item shoots: "bow-fire" and "bow-fire-gold" shoot "fire", "bow" none.
std::string bow_kind(const std::string& item) {
    // For "bow-fire-gold" the dashes are at 3 and 8, so 8 - 3 - 1 = 4 characters from position 4
    // give "fire". With one dash everything after it is taken.
    auto dash = item.find('-');
    if (dash == std::string::npos) return {};
    auto end = item.find('-', dash + 1);
    return item.substr(dash + 1, end == std::string::npos ? std::string::npos : end - dash - 1);
}

// Without a level nothing is selected, but each entry is checked as a level run checks it:
// a name the catalogue does not have, or more upgrade steps than it has, is a mistake worth
// saying, not a run that quietly ignores it. The last bow of the list is its bow.
bool check_in_catalogue(const std::string& list, std::optional<std::string>& bow,
                        std::string& error) {
    return all_of_list(list, [&](const std::string& wanted) {
        wanted_item w;
        if (!read_wanted(wanted, w, error)) return false;
        const std::string path = "items/" + w.name;
        const std::vector<std::string> items = engine::assets::list("items");
        // The name is looked for in the list of item assets before its record is asked for, so a
        // mistyped name ends in the message below.
        const nlohmann::json* doc = std::find(items.begin(), items.end(), path) != items.end()
                                        ? engine::assets::record(path)
                                        : nullptr;
        if (!doc) {
            error = "no catalogue item \"" + w.name + "\"";
            return false;
        }
        engine::load_context ctx("assets/" + path + ".json");
        const itemType it = itemType::read(*doc, ctx);
        if (!steps_fit(it, w, error)) return false;
        // `bow` stays unset when the list has no weapon, and the scene's bows are then left alone.
        // A plain "bow" sets it to an empty string, which does reach them and clears their
        // ability.
        if (it.group == item_groups::weabon) bow = bow_kind(w.name);
        return true;
    });
}

// Preview scenes have no market: their rehearsing archers take the ability of the bow.
void rehearse_with(engine::scene& s, const std::string& ability) {
    // Only a bow whose own object also carries a shot_rehearsal is changed; the others in the
    // scene keep their type.
    for (auto& root : s.roots())
        for (bow* b : root->get_components_in_children<bow>(true))
            if (b->owner().get_component<shot_rehearsal>()) b->type = ability;
}

}  // namespace

// The steps run in the order the level needs them: items are selected, the test level is put in
// place of the numbered one, the automatic player is created, and only then does playLevel run.
// The item options are the only ones that can fail, and they are handled first, so a failing call
// creates no player and starts no level.
bool boot(engine::scene& s, const boot_options& options, std::string& error) {
    if (!options.item.empty()) {
        if (!options.level) {
            std::optional<std::string> bow;
            if (!check_in_catalogue(options.item, bow, error)) return false;
            if (bow) rehearse_with(s, *bow);
        } else if (!select_all_for_run(options.item, error)) {
            return false;
        }
    }
    // A test level takes the place of a numbered level, so without `level` this option has no
    // effect.
    if (!options.test_level.empty() && options.level)
        level::play_instead(*options.level, "test_levels/" + options.test_level);
    if (options.autoplay) {
        auto& player = s.create("autoplay").add_component<autoplay>();
        player.skill = *options.autoplay;
        // Any text other than "all" or "none", the empty default included, leaves the player's own
        // setting for offers unchanged.
        if (options.autoplay_ads == "all") player.take_offers = offers::all;
        if (options.autoplay_ads == "none") player.take_offers = offers::none;
    }
    if (options.level) king::playLevel(*options.level);
    return true;
}

// Sets keys on the object it is given: a key of the same name is replaced, and other fields
// already there stay.
void report(nlohmann::json& out) {
    out["level"] = king::currentLevel();
    out["kill_target"] = king::currentLevelMaxEnemys();
    out["wave_length"] = king::currentLevelMaxTime();
    out["gold"] = king::gold();
    out["kills"] = king::currentKilled();
    out["kills_by_kind"] = king::currentLevelStatics().killsByKind;
    out["shots"] = king::totalShootedArrows();
    out["hits"] = king::totalHitArrow();
    out["head_shots"] = king::totalHeadShots();
    // Until a result is declared both "result" and "stars" are left out, and a loss has no
    // "stars", so a reader must allow for missing keys.
    if (king::declaredResult()) {
        out["result"] = *king::declaredResult() ? "win" : "lose";
        if (*king::declaredResult()) out["stars"] = king::currentLevelStarCount();
    }
    // What is left of the castle, in thousandths: how close the level came to being lost.
    auto thousandths = [](float health) { return std::lround(health * 1000) / 1000.0; };
    // The key is left out when there is no castle, which a reader can tell apart from a health of
    // 0. A health of 0.73449 is written as 0.734.
    if (const unit_contract* castle = king::currentCastle().get())
        out["castle_health"] = thousandths(castle->health());
    out["unlocked_level"] = king::unlockedLevel();
    // Starting from array() makes an empty list come out as [] and not as null, which is what a
    // default json value would give.
    nlohmann::json played = nlohmann::json::array();
    for (const auto& r : king::results())
        played.push_back({{"level", r.level},
                          {"result", r.won ? "win" : "lose"},
                          {"stars", r.stars},
                          {"gold_earned", r.gold_earned},
                          {"gold", r.gold},
                          {"castle_health", thousandths(r.castle_health)},
                          {"at", r.at}});
    out["results"] = std::move(played);
    nlohmann::json won = nlohmann::json::array();
    // One entry for each won result, in the order of the results, so a level won twice is listed
    // twice.
    for (const auto& r : king::results())
        if (r.won) won.push_back(r.level);
    out["levels_won"] = std::move(won);
    // Purchases and upgrades share this layout; only upgrades carry "step", so the flag keeps a
    // meaningless value out of the purchases.
    auto spending = [](const std::vector<king::spent>& list, bool steps) {
        nlohmann::json all = nlohmann::json::array();
        for (const auto& s : list) {
            nlohmann::json e = {{"item", s.item}, {"gold", s.gold}, {"at", s.at}};
            if (steps) e["step"] = s.step;
            all.push_back(std::move(e));
        }
        return all;
    };
    out["purchases"] = spending(king::purchases(), false);
    out["upgrades"] = spending(king::upgrades(), true);
    out["screens_shown"] = form::shown_log();
    nlohmann::json items = nlohmann::json::object();
    // Keyed by item name, so the names must be unique: a second item of the same name would
    // replace the first.
    for (const auto& it : king::items())
        items[it->name] = {{"count", it->currentCount},
                           {"selected", it->selected},
                           {"upgrade", it->currentUpgrade()}};
    out["items"] = std::move(items);
    out["spells"] = {{"casts", spell_record::casts()},
                     {"damage", spell_record::damage()},
                     {"kills", spell_record::kills()},
                     {"spell_only_kills", spell_record::spell_only_kills()},
                     {"triggers",
                      {{"started", spell_record::triggers_started()},
                       {"renewed", spell_record::triggers_renewed()},
                       {"cancelled", spell_record::triggers_cancelled()}}},
                     {"player_arrows", spell_record::player_arrows()},
                     {"strike_passes", spell_record::strike_passes()},
                     {"strike_most", spell_record::strike_most()}};
    out["sounds"] = {{"requested", sound_report::requested()},
                     {"played", sound_report::played()},
                     {"refused", sound_report::refused()}};
    // Taken once, so that the three numbers describe the same moment.
    pool_census census = pool_census::now();
    out["pool"] = {{"copies", census.copies},
                   {"handed_out", census.handed_out},
                   {"copies_at_most", census.limit}};
    out["ads"] = {{"rewarded_requested", ad_report::rewarded_requested()},
                  {"rewarded_loads", ad_report::rewarded_loads()},
                  {"rewarded_shown", ad_report::rewarded_shown()},
                  {"rewarded_completed", ad_report::rewarded_completed()},
                  {"rewards_paid", ad_report::rewards_paid()},
                  {"interstitial_loads", ad_report::interstitial_loads()},
                  {"interstitial_failed", ad_report::interstitial_failed()},
                  {"interstitial_shown", ad_report::interstitial_shown()}};
    nlohmann::json shown_at = nlohmann::json::array();
    for (const auto& i : ad_report::interstitials())
        shown_at.push_back({{"at", i.at}, {"in_level", i.in_level}, {"where", i.where}});
    // Must follow the assignment to "ads" above, which replaces the whole object and would drop a
    // list added earlier.
    out["ads"]["interstitials"] = std::move(shown_at);
}

// Both parts are needed: without a current level above 0 a declared result does not count, and a
// level still being played has no result yet.
bool finished() { return king::currentLevel() > 0 && king::declaredResult().has_value(); }

}  // namespace game
