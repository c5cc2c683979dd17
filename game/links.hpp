#pragma once
// Where the level flow reaches parts that are built on their own: the screens, the player's
// set-up and touch control, the announcement of new enemy kinds, the ads client. Each hook is
// empty until the part that owns it installs it; an empty hook means that part is not in the
// program, and the step that would call it is skipped.

#include <string>

namespace game {

class form;
class itemType;

// The screens the controller drives.
enum class screen : int {
    form_main,
    form_status,
    form_levels,
    form_win,
    form_lose,
    form_toolTip,
    form_viewer,
    form_market,
    form_buy,
    form_upgrade,
    form_enemy,
};

struct links {
    // The form of a screen kind (the screens' getForm), or nullptr.
    static form* (*find_screen)(screen s);
    // Places a castle, guard or weapon item; may throw std::exception on a set-up error
    // ("never apply guard without castle").
    static void (*applySession)(itemType& item);
    // The per-frame touch control of the guard's bow.
    static void (*control)();
    // Shows a new enemy kind to the player once (item may be nullptr).
    static void (*showNewUnit)(itemType* item);
    // Initialises the ads client with the app id and subscribes the rewarded-video handlers;
    // false (or an exception) when that failed.
    static bool (*start_ads)(const std::string& appID);
    static void (*Contin_loadRewardAd)();
    static void (*CONT_loadInterAd)();
    // Shows the interstitial if one is loaded.
    static void (*showAd)();

    // Empties every hook.
    static void clear();
};

}  // namespace game
