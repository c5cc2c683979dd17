/*
 * Packs an object's local pose into one vector and back, moves object trees between layers, and
 * tells the player's arrows by their layer.
 */
#include "contracts/extensions.hpp"

#include <stdexcept>

#include "engine/core/component.hpp"
#include "engine/core/layers.hpp"
#include "engine/core/object.hpp"

namespace game {

engine::vec3 EXTENSIONS::getLocalComplex(const engine::object& t) {
    engine::vec3 p = t.local_position();
    return {p.x, p.y, t.local_rotation()};
}

engine::object* EXTENSIONS::setLocalComplex(engine::object* t, engine::vec3 complex) {
    if (!t) throw std::invalid_argument("setLocalComplex of a missing object");
    t->set_local_rotation(complex.z);
    // Depth is always set to 0, so a pose read from an object at another local z does not restore
    // that z.
    t->set_local_position(engine::vec3{complex.x, complex.y, 0});
    return t;
}

void EXTENSIONS::changeLayer(engine::object* o, int layer) {
    if (!o) throw std::invalid_argument("changeLayer of a missing object");
    o->set_layer(layer);
    // Recurses through all descendants, overwriting any layer a child had of its own.
    for (int i = 0; i < o->child_count(); ++i) changeLayer(o->child(i), layer);
}

bool is_player_arrow(const engine::component& arrow) {
    return arrow.owner().layer() == engine::layers::from_name("PLAYER2");
}

}  // namespace game
