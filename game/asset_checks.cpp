/*
 * Holds the game's JSON assets against each other and against the code that uses them. Every check
 * takes an asset path, fetches that record from the asset database and returns without a word when
 * there is none. Configuration, levels and items are parsed through their contract types and then
 * compared with other records, while prefabs and scenes are built once and then have their raw
 * JSON walked for pool managers. Faults go to a load_context made for the asset's file, with a
 * JSON pointer where the place is known. No check keeps state of its own between calls.
 */
#include "game/asset_checks.hpp"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "contracts/info.hpp"
#include "contracts/item_type.hpp"
#include "contracts/level.hpp"
#include "contracts/meta.hpp"
#include "engine/assets/assets.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/physics_world.hpp"
#include "game/king.hpp"

namespace game {

namespace {

std::string file_of(std::string_view path) { return "assets/" + std::string(path) + ".json"; }

void check_info(std::string_view path) {
    const nlohmann::json* doc = engine::assets::record(path);
    if (!doc) return;
    engine::load_context ctx(file_of(path));
    info config = info::read(*doc, ctx);
    // A gift pays what its button on the menu promises.
    struct gift {
        const char* label;
        int pays;
        const char* field;
    };
    // The labels live in code and the amounts in the record, so changing one without the other is
    // caught here. Each gift is compared on its own, so both can be reported in one pass.
    for (const gift& g : {gift{king::giftLabel, config.giftReward, "/giftReward"},
                          gift{king::gift2Label, config.gift2, "/gift2"}})
        if (king::promisedGold(g.label) != g.pays)
            ctx.error_at(g.field, "pays " + std::to_string(g.pays) +
                                      " but the menu's offer reads \"" + g.label + "\"");
}

void check_meta(std::string_view path) {
    const nlohmann::json* doc = engine::assets::record(path);
    if (!doc) return;
    engine::load_context ctx(file_of(path));
    // The parsed value is dropped: the read is made only for what it reports to ctx.
    meta::read(*doc, ctx);
}

// The names of the catalogue's items, as the game gives them.
std::set<std::string> catalogue_names() {
    std::set<std::string> names;
    for (const std::string& item_path : engine::assets::list("items")) {
        const nlohmann::json* doc = engine::assets::record(item_path);
        if (!doc || !doc->is_object()) continue;
        // The file's own name stands in when the record gives none: "items/arrow" yields "arrow".
        // For a path without a slash, rfind gives npos, which plus one wraps to 0 and keeps the
        // whole path.
        std::string name = item_path.substr(item_path.rfind('/') + 1);
        if (auto it = doc->find("item"); it != doc->end() && it->is_object())
            if (auto n = it->find("name");
                n != it->end() && n->is_string() && !n->get<std::string>().empty())
                name = n->get<std::string>();
        names.insert(name);
    }
    return names;
}

// Shared by numbered levels and test levels. Each wave's enemy kind must match a catalogue name
// exactly, except for enemy_name::none, which needs no announcement.
void check_waves(const nlohmann::json& doc, engine::load_context& ctx) {
    level l = level::read(doc, ctx);
    auto names = catalogue_names();
    for (std::size_t k = 0; k < l.waves.size(); ++k) {
        const std::string& kind = name_of(l.waves[k]->name);
        if (l.waves[k]->name != enemy_name::none && !names.count(kind))
            ctx.error_at("/waves/" + std::to_string(k) + "/name",
                         "no catalogue item named \"" + kind + "\" to announce it with");
    }
}

void check_level(std::string_view path) {
    const nlohmann::json* doc = engine::assets::record(path);
    if (!doc) return;
    engine::load_context ctx(file_of(path));
    std::string number = std::string(path.substr(path.rfind('/') + 1));
    // At most five digits are let through, so the largest value is 99999 and std::stoi below can
    // neither throw nor overflow. The cast to unsigned char matters because isdigit is undefined
    // for negative values.
    bool numeric =
        !number.empty() && number.size() < 6 &&
        std::all_of(number.begin(), number.end(), [](unsigned char c) { return std::isdigit(c); });
    // The order of the two tests matters: std::stoi runs only once the name is known to be all
    // digits.
    if (!numeric || std::stoi(number) < 1) {
        ctx.error("a level is named by its number, from 1");
    } else {
        // The game plays levels 1 to their count, so a gap leaves the last ones unreachable.
        int count = 0;
        for (const std::string& other : engine::assets::list("lvls")) {
            std::string n = other.substr(other.rfind('/') + 1);
            // The bool adds 0 or 1, so names that aren't all digits don't count. With levels 1, 2
            // and 4 the count is 3: level 4 is reported since 4 > 3, while 1 and 2 pass.
            count += !n.empty() && std::all_of(n.begin(), n.end(),
                                               [](unsigned char c) { return std::isdigit(c); });
        }
        if (std::stoi(number) > count)
            ctx.error("levels are played from 1 to their count (" + std::to_string(count) +
                      "): a number is missing below " + number);
    }
    // Runs even when the level's number was refused, so one pass tells both kinds of fault.
    check_waves(*doc, ctx);
}

// Test levels are played by name, outside the campaign's numbering.
void check_test_level(std::string_view path) {
    const nlohmann::json* doc = engine::assets::record(path);
    if (!doc) return;
    engine::load_context ctx(file_of(path));
    check_waves(*doc, ctx);
}

void check_item(std::string_view path) {
    const nlohmann::json* doc = engine::assets::record(path);
    if (!doc) return;
    engine::load_context ctx(file_of(path));
    itemType it = itemType::read(*doc, ctx);
    // The same fallback as in catalogue_names, needed here because the name becomes part of the
    // path looked up below.
    if (it.name.empty()) it.name = std::string(path.substr(path.rfind('/') + 1));
    // What the player's set-up builds from a sellable item must exist to be built.
    const char* folder = nullptr;
    // Items of other groups leave folder null and skip the lookup, as do hidden items and those
    // with a negative unlock_at.
    if (it.group == item_groups::castle || it.group == item_groups::guard) folder = "units/";
    if (it.group == item_groups::weabon) folder = "weabons/";
    if (folder && it.unlock_at >= 0 && !it.hide && !engine::assets::exists(folder + it.name))
        ctx.error_at("/item/name",
                     "no " + std::string(folder) + it.name + " to place this item with");
    std::size_t prices = info::i().bowUpgradesCosts.size();
    // Starts at the first step that has no price. With 3 prices and 5 steps, steps 3 and 4 are
    // reported; with enough prices the loop doesn't run.
    for (std::size_t k = prices; k < it.upgradeConfig->steps.size(); ++k)
        ctx.error_at("/item/upgradeConfig/steps/" + std::to_string(k),
                     "no price for this step in info.bowUpgradesCosts (" + std::to_string(prices) +
                         " prices)");
}

// A template under the pool manager that carries a sound must be a pooled sound: a plain
// pooled object that plays on start is never given back, so its copies pile up without limit.
void check_sound_template(const nlohmann::json& t, const engine::load_context& ctx,
                          const std::string& at) {
    bool sound = false, pooled_sound = false;
    if (auto components = t.find("components"); components != t.end() && components->is_array())
        for (const auto& c : *components)
            if (c.is_object()) {
                // Both flags are gathered over the whole list before judging, so the order of the
                // components doesn't matter.
                const std::string type = c.value("type", std::string());
                sound = sound || type == "audio_source";
                pooled_sound = pooled_sound || type == "audio_object";
            }
    if (sound && !pooled_sound)
        ctx.error_at(at, "the sound template \"" + t.value("name", std::string()) +
                             "\" needs an audio_object, which gives its copies back when the "
                             "clip has run");
}

// Every pool manager in an object tree as written (`at` is the object's place), so each
// fault is told once, in the file and at the place where it is authored.
void check_pool_templates(const nlohmann::json& object, const engine::load_context& ctx,
                          const std::string& at) {
    // Ends the recursion quietly on malformed input: a node that isn't an object, or whose
    // children are missing or not an array, is passed over.
    if (!object.is_object()) return;
    auto children = object.find("children");
    if (children == object.end() || !children->is_array()) return;
    const bool manager = object.value("name", std::string()) == "pool manager";
    for (std::size_t k = 0; k < children->size(); ++k) {
        const nlohmann::json& child = (*children)[k];
        const std::string where = at + "/children/" + std::to_string(k);
        // Only direct children of the manager count as templates. Deeper objects are still visited
        // by the recursion, in case another manager sits among them, and `where` grows with each
        // level, as in "/children/0/children/2".
        if (manager && child.is_object()) check_sound_template(child, ctx, where);
        check_pool_templates(child, ctx, where);
    }
}

// Tells object trees from other JSON by their keys; a record with none of the three is left
// unchecked by check_prefab.
bool looks_like_prefab(const nlohmann::json& doc) {
    return doc.is_object() &&
           (doc.contains("components") || doc.contains("children") || doc.contains("extends"));
}

void check_prefab(std::string_view path) {
    const nlohmann::json* doc = engine::assets::record(path);
    if (!doc || !looks_like_prefab(*doc)) return;
    engine::assets::load_prefab(path);
    check_pool_templates(*doc, engine::load_context(file_of(path)), "");
}

// Scenes are built as the game builds them, with the physics their bodies need.
void check_scene(std::string_view path) {
    const nlohmann::json* doc = engine::assets::record(path);
    if (!doc) return;
    {
        // The physics world is made on the scene before loading, so that it is there when bodies
        // are built. Declared second, it is destroyed before the scene it refers to, and both are
        // gone before the JSON walk.
        engine::scene scratch(false);
        engine::physics_world physics(scratch);
        engine::assets::load_scene(path, scratch);
    }
    auto objects = doc->find("objects");
    if (objects == doc->end() || !objects->is_array()) return;
    const engine::load_context ctx(file_of(path));
    for (std::size_t k = 0; k < objects->size(); ++k)
        check_pool_templates((*objects)[k], ctx, "/objects/" + std::to_string(k));
}

}  // namespace

// Folders are registered with a trailing slash, single records by their bare name. Units and
// weabons get no checker here; check_item only asks whether they exist.
void register_asset_checks() {
    engine::assets::add_checker("prefabs/", check_prefab);
    engine::assets::add_checker("scenes/", check_scene);
    engine::assets::add_checker("info", check_info);
    engine::assets::add_checker("meta", check_meta);
    engine::assets::add_checker("lvls/", check_level);
    engine::assets::add_checker("test_levels/", check_test_level);
    engine::assets::add_checker("items/", check_item);
}

}  // namespace game
