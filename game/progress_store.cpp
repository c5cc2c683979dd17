/*
 * Runs the contact check before handing out the global store for writing.
 */
#include "game/progress_store.hpp"

#include "contracts/results.hpp"

namespace game {

engine::prefs& progress_store() {
    results::outside_contacts("the saved progress written");
    return engine::prefs::global();
}

}  // namespace game
