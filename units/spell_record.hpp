#pragma once
// What the spells did in a run, by spell kind: how often each was cast, the damage each
// dealt and the enemies each killed, and how the spell triggers went. Every spell wounds
// through deal() so the run report can tell spell damage from arrow damage.

#include <map>
#include <string>

namespace game {

class unit;

struct spell_record {
    // Kept in a part of the game state.
    static std::map<std::string, int>& casts();
    static std::map<std::string, float>& damage();
    // The spell dealt the killing blow.
    static std::map<std::string, int>& kills();
    // ...and every bit of health the unit lost went to spells.
    static std::map<std::string, int>& spell_only_kills();
    static int& triggers_started();
    static int& triggers_renewed();    // a second trigger of a name handed its time over
    static int& triggers_cancelled();  // dropped for another reason (a freeze on a unit that
                                       // cannot be slowed)

    // The bow abilities that are no spells: arrows the player's bow loosed (three a shot for
    // triple arrows), units wounded by strike arrows that flew on, and the most units one
    // strike arrow wounded.
    static int& player_arrows();
    static int& strike_passes();
    static int& strike_most();

    // take_damage on u, booked under kind.
    static void deal(unit& u, float amount, const std::string& kind);
    // Starts the record afresh.
    static void reset();
};

}  // namespace game
