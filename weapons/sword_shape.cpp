/*
 * Gathers the parts of a blade through its child order and components, telling an optional
 * callback about each gap it meets instead of failing, so callers must expect null members in the
 * result.
 */
#include "weapons/sword_shape.hpp"

#include "engine/core/object.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "units/trigger.hpp"

namespace game {

sword_shape resolve_sword_shape(const engine::object& blade, const shape_problem& problem) {
    auto tell = [&](const std::string& path, const std::string& message) {
        if (problem) problem(path, message);
    };
    sword_shape s;
    s.body = blade.get_component_in_children<engine::rigidbody>(true);
    if (!s.body) tell("", "a blade needs a rigidbody to fall when its bearer dies");
    s.edge = blade.child(0);
    // The collider and trigger are looked up on the edge, so without it the result goes back
    // early, holding at most the body.
    if (!s.edge) {
        tell("", "a blade needs its edge as child 0");
        return s;
    }
    s.edge_collider = s.edge->get_component<engine::collider>();
    s.edge_trigger = s.edge->get_component<trigger>();
    if (!s.edge_collider) tell("/children/0", "the edge needs a collider");
    if (!s.edge_trigger) tell("/children/0", "the edge needs a trigger to report its hits");
    return s;
}

}  // namespace game
