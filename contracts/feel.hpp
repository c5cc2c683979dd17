#pragma once
// What just happened that a player should feel without reading: an arrow's wound, a kill and
// the gold it paid, the moment a level is decided. The rules note these where they happen;
// the feedback on screen takes them once a frame. Nobody has to listen: notes past `most`
// push out the oldest, so a scene without feedback keeps a short list and nothing more.

#include <cstddef>
#include <vector>

#include "engine/core/math.hpp"

namespace game {

struct feel_note {
    enum class kind : int { hit, kill, won, lost };
    kind what = kind::hit;
    engine::vec2 at;    // world position
    float amount = 0;   // damage of a hit, gold of a kill
    bool head = false;  // a head shot
};

struct feel {
    static constexpr std::size_t most = 64;

    static void note(const feel_note& n);
    // Hands every note since the last take to `into` (emptied first), oldest first.
    static void take(std::vector<feel_note>& into);
    // Drops the notes not yet taken (a level starts).
    static void reset();
};

}  // namespace game
