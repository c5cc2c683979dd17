#pragma once
// One reset for every static of the game. Each class that keeps state in statics has its own
// `reset()`; its layer adds it here when the layer registers its components, and the program's
// level start, the scene's teardown and the test fixtures call `reset_all()`, so that a holder
// added later cannot be forgotten by a hand-kept list.
//
// What is kept in a part of the game state (`game::part`) needs no reset here: `reset_all`
// renews the context's own game state first. Services are not statics in this sense: they are
// installed once at start-up and stay.

#include <string>
#include <string_view>
#include <vector>

namespace game::static_state {

using reset_fn = void (*)();

// Adds the reset of one holder of statics under its name; adding the same name again replaces
// the earlier reset, so registering a layer twice is harmless.
void add(std::string_view holder, reset_fn reset);

// Every registered reset, in the order the holders were first added.
void reset_all();

// The names of the registered holders, in reset order.
std::vector<std::string> holders();

}  // namespace game::static_state
