/*
 * Reads and writes an object's local pose as x, y and angle packed in one vector, relabels whole
 * object trees, and tells the player's arrows by their layer.
 */
#include "contracts/extensions.hpp"

#include "engine/core/component.hpp"
#include "engine/core/layers.hpp"
#include "engine/core/object.hpp"
#include "engine/log/check.hpp"

namespace game {

engine::vec3 EXTENSIONS::getLocalComplex(const engine::object& t) {
    engine::vec3 p = t.local_position();
    return {p.x, p.y, t.local_rotation()};
}

engine::object* EXTENSIONS::setLocalComplex(engine::object* t, engine::vec3 complex) {
    if (!ARROWKEEP_CHECK(t, "setLocalComplex of a missing object")) return nullptr;
    t->set_local_rotation(complex.z);
    // Depth is not part of the pose: (1, 2, 30) puts the object at (1, 2, 0), turned by 30.
    t->set_local_position(engine::vec3{complex.x, complex.y, 0});
    return t;
}

void EXTENSIONS::changeLayer(engine::object* o, int layer) {
    if (!ARROWKEEP_CHECK(o, "changeLayer of a missing object")) return;
    o->set_layer(layer);
    // Recursion reaches every descendant, overwriting layers set on them separately.
    for (int i = 0; i < o->child_count(); ++i) changeLayer(o->child(i), layer);
}

bool is_player_arrow(const engine::component& arrow) {
    return arrow.owner().layer() == engine::layers::from_name("PLAYER2");
}

}  // namespace game
