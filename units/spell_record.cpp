/*
 * Keeps the tallies of the spells and books the wounds they deal. The accessors return references
 * into one part of the game state, so callers change the counters in place, and reset() clears
 * them together by assigning a fresh part.
 */
#include "units/spell_record.hpp"

#include "contracts/game_state.hpp"
#include "units/unit.hpp"

namespace game {

namespace {

// The spell record's part of the game state.
struct spell_record_part {
    std::map<std::string, int> casts;
    std::map<std::string, float> damage;
    std::map<std::string, int> kills;
    std::map<std::string, int> spell_only_kills;
    int triggers_started = 0;
    int triggers_renewed = 0;
    int triggers_cancelled = 0;
    int player_arrows = 0;
    int strike_passes = 0;
    int strike_most = 0;
};

spell_record_part& kept() { return part<spell_record_part>(); }

}  // namespace

std::map<std::string, int>& spell_record::casts() { return kept().casts; }
std::map<std::string, float>& spell_record::damage() { return kept().damage; }
std::map<std::string, int>& spell_record::kills() { return kept().kills; }
std::map<std::string, int>& spell_record::spell_only_kills() { return kept().spell_only_kills; }
int& spell_record::triggers_started() { return kept().triggers_started; }
int& spell_record::triggers_renewed() { return kept().triggers_renewed; }
int& spell_record::triggers_cancelled() { return kept().triggers_cancelled; }
int& spell_record::player_arrows() { return kept().player_arrows; }
int& spell_record::strike_passes() { return kept().strike_passes; }
int& spell_record::strike_most() { return kept().strike_most; }

void spell_record::deal(unit& u, float amount, const std::string& kind) {
    if (u.is_killed) return;
    float before = u.current_health;
    u.take_damage(amount);
    // Measured from the health itself, because the loss can differ from the amount asked for. A
    // wound that takes nothing is not booked at all.
    float lost = before - u.current_health;
    if (lost <= 0) return;
    u.healthLostToSpells += lost;
    spell_record_part& k = kept();
    // Turns the lost fraction back into points: a drop from 0.5 to 0.3 with max_health 100 and a
    // health factor of 1 books 20.
    k.damage[kind] += lost * u.max_health * u.healthFactor();
    if (!u.is_killed) return;
    k.kills[kind] += 1;
    // Health is a fraction; a whisker of float error must not turn a spell kill into a
    // shared one.
    if (u.healthLostToSpells >= 0.999f) k.spell_only_kills[kind] += 1;
}

void spell_record::reset() { kept() = {}; }

}  // namespace game
