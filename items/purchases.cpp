// The economy of the controller: gold paid for kills.

#include "game/king.hpp"
#include "ui/form.hpp"

namespace game {

void king::setGoldGain(int i) {
    goldEarned() += i;
    gold += i;
    form::refreshAllShown();
}

}  // namespace game
