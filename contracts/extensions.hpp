#pragma once
// Small operations on scene objects: a body part's pose as one "complex" (local x, local y,
// local angle in degrees), and moving a whole object tree to another physics layer.

#include "engine/core/math.hpp"

namespace engine {
class component;
class object;
}  // namespace engine

namespace game {

// Whether a projectile was loosed by the player (it flies on the player's arrow layer).
bool is_player_arrow(const engine::component& arrow);

struct EXTENSIONS {
    static engine::vec3 getLocalComplex(const engine::object& t);
    // A missing object is a programming error: it fails a check, and a build that carries on
    // gets nullptr back (setLocalComplex) or nothing changed (changeLayer).
    static engine::object* setLocalComplex(engine::object* t, engine::vec3 complex);
    static void changeLayer(engine::object* o, int layer);
};

}  // namespace game
