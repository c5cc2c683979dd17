#pragma once
// The state of one game being played: every layer keeps what changes as the game runs in a
// part of it (`game::part<T>()`), and nowhere else. Constructing a `game::state` starts a new
// game: it installs itself in the engine's current context and every part is made afresh on
// first use; when it goes, its parts go with it and the state installed before it is back.
// Code that runs before any is installed uses the context's own.

#include "engine/core/context.hpp"

namespace game {

class state {
public:
    state() : before_(engine::context::current().set_game(&parts_)) {}
    ~state() { engine::context::current().set_game(before_); }
    state(const state&) = delete;
    state& operator=(const state&) = delete;

    template <class T>
    T& part() {
        return parts_.get<T>();
    }

private:
    engine::parts parts_;
    engine::parts* before_;
};

// Starts the context's own game state afresh: the one played while no `game::state` is
// installed (the program does this before it builds its scene).
inline void renew_own_game() { engine::context::current().renew_own_game(); }

// The part of type T of the game being played.
template <class T>
T& part() {
    return engine::context::current().game().get<T>();
}

}  // namespace game
