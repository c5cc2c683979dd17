#pragma once
// The screen of a running level; it holds the bow's reload indicator.

#include "engine/core/handle.hpp"
#include "ui/form.hpp"

namespace engine {
class anim_controller;
}

namespace game {

class form_game : public form {
public:
    // The game's level screen, a part of the game state.
    struct kept {
        engine::handle<form_game> local;
    };
    static engine::handle<form_game>& local() { return game::part<kept>().local; }
    engine::handle<engine::anim_controller> loadingProgress;

    void init() override;
    void on_destroy() override;
};

}  // namespace game
