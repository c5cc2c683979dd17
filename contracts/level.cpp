#include "contracts/level.hpp"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "contracts/asset_source.hpp"
#include "contracts/battle.hpp"
#include "contracts/game_state.hpp"
#include "contracts/record_names.hpp"
#include "contracts/unit_contract.hpp"
#include "engine/assets/assets.hpp"

namespace game {

// Returns a reference, so the fallback for a value without a listed name is a static empty string
// that outlives the call.
const std::string& name_of(enemy_name e) {
    static const std::string unknown;
    for (const auto& [name, value] : enum_names<enemy_name>::list())
        if (value == static_cast<int>(e)) return name;
    return unknown;
}

bool read_value(const nlohmann::json& j, wave& v, load_context& c) {
    record_members m(j, c);
    m("name", v.name)("count", v.count)("period", v.period)("offset", v.offset)(
        "wait_after_offset", v.wait_after_offset)("ultra", v.ultra)("repeatTimes", v.repeatTimes)(
        "repeatFasel", v.repeatFasel)("currentRepeat", v.currentRepeat);
    // A negative count would lower the kills needed to win: waves of 5 and -2 would add up to 3.
    // Zero is accepted.
    if (v.count < 0) {
        c.error_at("/count", "must not be negative");
        v.count = 0;
    }
    if (v.period < 0) {
        c.error_at("/period", "must not be negative");
        v.period = 0;
    }
    return m.is_object();
}

level level::read(const nlohmann::json& j, load_context& c) {
    level v;
    record_members m(j, c);
    m("bonus", v.bonus)("waves", v.waves)("newUnlockedUnit", v.newUnlockedUnit);
    return v;
}

// Two rams and five swordm give 2 * 4 + 5 = 13. The waves are dereferenced unchecked; the reader
// creates an object for each array entry, even a faulty one.
int level::getEnemiesCount(const wave_list& waves) {
    int total = 0;
    for (const auto& w : waves) total += w->name == enemy_name::ram ? w->count * 4 : w->count;
    return total;
}

float level::getWavesLength(const wave_list& waves) {
    float longest = 0;
    bool any = false;
    for (const auto& w : waves) {
        // With offset 10, period 4 and count 5 the wave ends at 30.
        float end = w->offset + w->period * static_cast<float>(w->count);
        // The first end is taken as it is, because a negative offset can put it below the initial
        // 0.
        longest = any ? std::max(longest, end) : end;
        any = true;
    }
    return longest;
}

namespace {
struct cached_level {
    asset_source source;
    std::shared_ptr<level> value;
};
// The waves keep their progress (started, counted) in the loaded record, so the loaded levels
// are a part of the game state: a new one reads each level again.
struct loaded_levels_part {
    std::map<int, cached_level> loaded;
};
std::map<int, cached_level>& loaded_levels() { return part<loaded_levels_part>().loaded; }
// The stand-ins are the run's options, set once as it starts: a part of the engine's context,
// which outlives a game state.
struct stand_ins_part {
    std::map<int, std::string> paths;
};
std::map<int, std::string>& stand_ins() {
    return engine::context::current().part<stand_ins_part>().paths;
}
}  // namespace

std::string level::path_of(int number) {
    // Uses find because indexing would insert an empty path for each number asked about.
    auto it = stand_ins().find(number);
    return it != stand_ins().end() ? it->second : "lvls/" + std::to_string(number);
}

void level::play_instead(int number, std::string path) {
    if (path.empty())
        stand_ins().erase(number);
    else
        stand_ins()[number] = std::move(path);
}

std::shared_ptr<level> level::load(int number) {
    auto& loaded = loaded_levels();
    std::string path = path_of(number);
    if (!engine::assets::exists(path)) {
        // Dropping the entry makes the level be read anew if the asset appears later. Callers that
        // still hold the old level keep it alive.
        loaded.erase(number);
        return nullptr;
    }
    const nlohmann::json* doc = engine::assets::record(path);
    cached_level& entry = loaded[number];
    // A new entry has no value, so it is read on first use. A changed record replaces the whole
    // object, and its waves start with fresh run-time fields.
    if (!entry.value || !entry.source.same(doc)) {
        entry.source.remember(doc);
        if (!doc) {
            entry.value = nullptr;
        } else {
            // Gives fault messages the file's path, such as "assets/lvls/7.json".
            load_context ctx("assets/" + path + ".json");
            entry.value = std::make_shared<level>(read(*doc, ctx));
        }
    }
    return entry.value;
}

float levelStatics::castleHealth() {
    unit_contract* c = battle::castle().get();
    return c ? c->health() : 0;
}

levelStars levelStatics::get3Stars() const {
    float health = castleHealth();
    // Without a standing castle no star is given, however good the aim; accuracy only adds to
    // survive.
    if (!battle::castle() || health <= 0) return levelStars::none;
    levelStars stars =
        health >= 0.75f ? levelStars::survive | levelStars::defend : levelStars::survive;
    // With no shot fired, any hit at all counts as perfect aim (the ratio is unbounded).
    float fired = static_cast<float>(totalProjectileFired);
    // The casts avoid integer division, which would turn 19 hits from 20 shots into 0. Both limits
    // are strict: 9 hits from 10 miss the star, while 8 head shots from 10 earn it.
    bool accurate = fired > 0 ? static_cast<float>(totalGeneralHit) / fired > 0.9f ||
                                    static_cast<float>(totalHeadShot) / fired > 0.7f
                              : totalGeneralHit > 0 || totalHeadShot > 0;
    if (accurate) stars = stars | levelStars::accuracy;
    return stars;
}

}  // namespace game
