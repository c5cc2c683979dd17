/*
 * Looks up the weapon value that an upgrade content stands for, and adds one record onto another
 * field by field.
 */
#include "contracts/bow_config.hpp"

#include "contracts/item_type.hpp"

namespace game {

float bowConfig::getByType(upgradeContentType t) const {
    switch (t) {
        case upgradeContentType::damage:
            return arrowDamage;
        case upgradeContentType::reload:
            return newReloadTime;
        case upgradeContentType::spellTime:
            return spellTime;
        case upgradeContentType::spellEffect:
            return spellEffect;
        case upgradeContentType::targetsCount:
            return static_cast<float>(targetsCount);
        case upgradeContentType::bowArrowsCount:
            return static_cast<float>(bowExtra);
        default:
            return 0;
    }
}

// Plain addition, so the 0.4 default of newReloadTime counts as well: two default records add up
// to 0.8. A record that should leave the reload time alone must carry 0 there.
void bowConfig::sum(const bowConfig& other) {
    newReloadTime += other.newReloadTime;
    arrowDamage += other.arrowDamage;
    spellTime += other.spellTime;
    spellEffect += other.spellEffect;
    targetsCount += other.targetsCount;
    bowExtra += other.bowExtra;
}

}  // namespace game
