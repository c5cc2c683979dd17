#include "contracts/feel.hpp"

#include <algorithm>

#include "contracts/game_state.hpp"

namespace game {

namespace {
// The notes not yet taken: a part of the game state.
struct feel_part {
    std::vector<feel_note> notes;
};
std::vector<feel_note>& pending() { return part<feel_part>().notes; }
}  // namespace

void feel::note(const feel_note& n) {
    auto& notes = pending();
    if (notes.size() >= most) notes.erase(notes.begin());
    notes.push_back(n);
}

void feel::take(std::vector<feel_note>& into) {
    into.clear();
    // Swapping hands over the notes without copying them and leaves the caller's emptied vector to
    // collect the next ones.
    std::swap(into, pending());
}

void feel::reset() { pending().clear(); }

}  // namespace game
