#pragma once
// What the spells did in a run, by spell kind: how often each was cast, the damage each
// dealt and the enemies each killed, and how the spell triggers went. Every spell wounds
// through deal() so the run report can tell spell damage from arrow damage.

#include <map>
#include <string>

namespace game {

class unit;

struct spell_record {
    static std::map<std::string, int> casts;
    static std::map<std::string, float> damage;
    // The spell dealt the killing blow.
    static std::map<std::string, int> kills;
    // ...and every bit of health the unit lost went to spells.
    static std::map<std::string, int> spell_only_kills;
    static int triggers_started;
    static int triggers_renewed;    // a second trigger of a name handed its time over
    static int triggers_cancelled;  // dropped for another reason (a freeze on a unit that
                                    // cannot be slowed)

    // take_damage on u, booked under kind.
    static void deal(unit& u, float amount, const std::string& kind);
    static void reset();
};

}  // namespace game
