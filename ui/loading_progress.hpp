#pragma once
// The bow's reload indicator. Each frame it poses its object from two clips by the player's
// weapon's loading progress p: while reloading (p < 1) the "loading_progress kill" clip brings
// the indicator in over the first tenth and "loading_progress" shows p; once loaded the kill
// clip takes it away again over the next tenth.

#include "contracts/game_state.hpp"
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace engine {
class clip_animation;
}

namespace game {

class loading_progress : public engine::behaviour {
public:
    // The indicator on screen, a part of the game state.
    struct kept {
        engine::handle<loading_progress> current;
    };
    static engine::handle<loading_progress>& current() { return game::part<kept>().current; }
    engine::handle<engine::clip_animation> animation;

    // The times at which the two clips are sampled for progress p; `fill` is negative when the
    // fill clip is not sampled.
    struct pose {
        float kill = 0;
        float fill = -1;
    };
    static pose pose_for(float p);

    void on_create() override;
    void on_update() override;
    void on_destroy() override;
};

}  // namespace game
