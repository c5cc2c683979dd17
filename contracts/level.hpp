#pragma once
// A level: a gold bonus and a list of waves, each naming one enemy kind and how many come,
// how far apart and from when. Also the statistics of the level being played and its stars.

#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "contracts/config_records.hpp"

namespace engine {
class load_context;
}

namespace game {

// Enemy kinds; a kind's name is also the name of its unit asset ("units/swordm") and of its
// catalogue item.
enum class enemy_name : int {
    none = -1,
    swordm = 0,
    archer = 1,
    spearm = 2,
    fly_bomb = 3,
    fly_spear = 4,
    giant_clup = 5,
    giant_rock = 6,
    catapult = 7,
    ram = 8,
    fly_bomb_blue = 9,
    axeman = 10,
    swordm_golden = 11,
    swordm_long = 12,
    swordm_tall = 13,
    archer_mini = 14,
    pixm = 15,
};
// "swordm" for swordm; "none" for none.
const std::string& name_of(enemy_name e);

struct wave {
    enemy_name name = enemy_name::swordm;
    int count = 5;
    float period = 4;
    float offset = 0;
    bool wait_after_offset = false;
    ultraType ultra = ultraType::none;
    int repeatTimes = 0;
    float repeatFasel = 0;
    int currentRepeat = 0;
    // Run time, kept in the loaded level's own waves: timer and counter restart with every
    // level start, hasStarted stays set for as long as the level asset stays loaded.
    float timer = 0;
    int counter = 0;
    bool hasStarted = false;
};

// Waves are shared: the spawner runs the loaded level's own wave objects.
using wave_list = std::vector<std::shared_ptr<wave>>;

struct level {
    int bonus = 10;
    wave_list waves;
    enemy_name newUnlockedUnit = enemy_name::none;

    // Kills needed to win: every enemy of every wave, a ram counting as four (it releases
    // three more when destroyed).
    static int getEnemiesCount(const wave_list& waves);
    // When the last enemy of the longest-running wave is due; 0 without waves.
    static float getWavesLength(const wave_list& waves);

    // The asset "lvls/<number>", loaded once per game state and shared (its waves carry
    // run-time state); nullptr when there is none. A new game state reads it again; the
    // stand-ins (play_instead) stay, as they are the run's options.
    static std::shared_ptr<level> load(int number);
    static std::string path_of(int number);
    // Plays the level asset at `path` (outside the campaign, such as "test_levels/parade")
    // wherever level `number` is played in this run; an empty path gives the campaign's own.
    static void play_instead(int number, std::string path);
    static level read(const nlohmann::json& j, engine::load_context& ctx);
};

enum class levelStars : int { none = 0, survive = 1, defend = 2, accuracy = 4 };
constexpr levelStars operator|(levelStars a, levelStars b) {
    return static_cast<levelStars>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool has(levelStars set, levelStars flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) != 0;
}

// The statistics of the level being played; a fresh record at every level start.
struct levelStatics {
    int goldEarned = 0;
    int totalProjectileFired = 0;
    int totalHeadShot = 0;
    int totalGeneralHit = 0;
    int totalKills = 0;
    // Kills by enemy kind (the killed unit's object name), for the run report.
    std::map<std::string, int> killsByKind;

    // Health of the player's castle, 0 without one.
    static float castleHealth();
    levelStars get3Stars() const;
};

}  // namespace game
