#pragma once
// The player's side of the battlefield: placing the selected castle, guard and bow, and
// turning the touch and the aiming joystick into the bow's load, aim and shoot.

#include "contracts/services.hpp"
#include "engine/input/touch.hpp"

namespace game {

class itemType;
class man;

class control {
public:
    // Places a castle, guard or weapon item; items of other groups are ignored. Throws
    // std::runtime_error("never apply guard without castle") for a guard with no castle.
    static void applySession(itemType& i);
    // One frame of touch control of the guard's bow.
    static void control_frame();
    // The touch the bow follows this frame (phase canceled when there is none).
    static engine::touch get_touch();
    // Whether m is the stickman the player controls.
    static bool is_controled_unit(const man* m);

    // The player service over the two above, for the controller.
    static player_service& service();
};

}  // namespace game
