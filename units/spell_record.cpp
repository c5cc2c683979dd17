#include "units/spell_record.hpp"

#include "units/unit.hpp"

namespace game {

std::map<std::string, int> spell_record::casts;
std::map<std::string, float> spell_record::damage;
std::map<std::string, int> spell_record::kills;
std::map<std::string, int> spell_record::spell_only_kills;
int spell_record::triggers_started = 0;
int spell_record::triggers_renewed = 0;
int spell_record::triggers_cancelled = 0;

void spell_record::deal(unit& u, float amount, const std::string& kind) {
    if (u.is_killed) return;
    float before = u.current_health;
    u.take_damage(amount);
    float lost = before - u.current_health;
    if (lost <= 0) return;
    u.healthLostToSpells += lost;
    damage[kind] += lost * u.max_health * u.healthFactor();
    if (!u.is_killed) return;
    kills[kind] += 1;
    // Health is a fraction; a whisker of float error must not turn a spell kill into a
    // shared one.
    if (u.healthLostToSpells >= 0.999f) spell_only_kills[kind] += 1;
}

void spell_record::reset() {
    casts.clear();
    damage.clear();
    kills.clear();
    spell_only_kills.clear();
    triggers_started = triggers_renewed = triggers_cancelled = 0;
}

}  // namespace game
