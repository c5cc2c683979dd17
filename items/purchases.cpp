// The economy of the controller: gold paid for kills.

#include "contracts/services.hpp"
#include "game/king.hpp"

namespace game {

void king::setGoldGain(int i) {
    goldEarned() += i;
    gold += i;
    services::screens().refresh_all_shown();
}

}  // namespace game
