/*
 * Gives the hooks their storage; the null values are constant initialisation, so a hook installed
 * by another static initialiser is not overwritten later.
 */
#include "game/links.hpp"

namespace game {

form* (*links::find_screen)(screen) = nullptr;
void (*links::applySession)(itemType&) = nullptr;
void (*links::control)() = nullptr;
void (*links::showNewUnit)(itemType*) = nullptr;
bool (*links::start_ads)(const std::string&) = nullptr;
void (*links::Contin_loadRewardAd)() = nullptr;
void (*links::CONT_loadInterAd)() = nullptr;
void (*links::showAd)() = nullptr;
void (*links::_showAd)(const std::string&) = nullptr;

// A new hook must be added here too, or it keeps its old function after a clear.
void links::clear() {
    find_screen = nullptr;
    applySession = nullptr;
    control = nullptr;
    showNewUnit = nullptr;
    start_ads = nullptr;
    Contin_loadRewardAd = nullptr;
    CONT_loadInterAd = nullptr;
    showAd = nullptr;
    _showAd = nullptr;
}

}  // namespace game
