#pragma once
// What a contact causes beyond the bodies that met: a unit's death handed to the level flow
// (the count, the gold, the screens that show them), a hit's note for the feedback, the
// sounds of both. The physics world tells contacts in the middle of the fixed step; whatever
// is posted while it does waits here and is handed out right after it has told them all,
// once each, in the order posted, still in the same fixed step. So no screen is refreshed,
// nothing is saved and no sound is asked for from inside contact handling, and the routines
// of the step, the next behaviour update and the frame see every result of the step, as if
// each had happened where it was posted. Posted at any other time, a result happens at once.
//
// The hand-out is a scene system that joins the scene being stepped the first time a result
// waits in it; it is then behind the physics world, which is telling contacts from its own
// fixed step, so it runs right after it in that step and in every later one.
//
// The screens, the saved progress and the sound request path ask `outside_contacts` before
// they act: called while contacts are being told, it fails an ARROWKEEP_CHECK.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace game {

class results {
public:
    // Does `what` now, or after the contacts being told.
    static void post(std::function<void()> what);
    // The sound named `name`, through the sound service, now or after the contacts.
    static void sound(std::string name);

    // Runs every waiting result, oldest first; what they post happens at once. Returns how
    // many ran. The hand-out system calls it after the physics step.
    static std::size_t hand_out();
    static std::size_t waiting();

    // True when no contact is being told; otherwise fails a check naming `what` (and, in a
    // build that carries on after a failed check, answers false).
    static bool outside_contacts(std::string_view what);
};

}  // namespace game
