#pragma once
// The weapon values of a catalogue item: what the player's bow, its arrows and their spells
// read. Upgrades rebuild it from the item's pristine copy.

#include <cstdint>

namespace game {

enum class upgradeContentType : int;

struct bowConfig {
    float newReloadTime = 0.4f;
    float arrowDamage = 0;
    float spellTime = 0;
    float spellEffect = 0;
    std::int32_t targetsCount = 0;
    std::int32_t bowExtra = 0;
    float sforce = 0;

    // The value an upgrade content improves (integers widened); 0 for contents that improve
    // nothing.
    float getByType(upgradeContentType t) const;
    // Adds another record's values in (not sforce).
    void sum(const bowConfig& other);
    bowConfig copy() const { return *this; }
};

}  // namespace game
