/*
 * Queues notes in one shared list that note() fills, dropping the oldest at the limit, and take()
 * empties.
 */
#include "contracts/feel.hpp"

#include <algorithm>

namespace game {

namespace {
std::vector<feel_note>& pending() {
    static std::vector<feel_note> notes;
    return notes;
}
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
