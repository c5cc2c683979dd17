/*
 * Hangs the object on a parent first, then writes the authored position and angle, which count
 * relative to that parent.
 */
#include "weapons/meta_pivot.hpp"

#include "engine/core/object.hpp"

namespace game {

void meta_pivot::parent(engine::object* t) {
    engine::object& o = owner();
    o.set_parent(t, false);
    o.set_local_position(engine::vec3{m_localPos.x, m_localPos.y, 0});
    o.set_local_rotation(m_localRot);
}

}  // namespace game
