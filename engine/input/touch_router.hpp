#pragma once
// Where the input system hands the frame's touches on. The UI installs its router here when
// it first has a canvas in the engine context, so input knows nothing of the UI; with none
// installed the touches all go to the game as they are.

#include <vector>

#include "engine/input/touch.hpp"

namespace engine {

class scene;

class touch_router {
public:
    virtual ~touch_router() = default;
    // Screen pixels per canvas unit for the scene's scripted canvas touches; 0 when the scene
    // has no canvas, and the screen's own canvas scale serves.
    virtual float canvas_scale(const scene& s) const = 0;
    // Hands the touches to what they land on, marking those the UI keeps as over_ui.
    virtual void route(const scene& s, std::vector<touch>& touches) = 0;
    // Forgets every capture (a new input system starts clean).
    virtual void reset() = 0;
};

namespace input {
// The current engine context's router (null: none).
void set_router(touch_router* r);
touch_router* router();
}  // namespace input

}  // namespace engine
