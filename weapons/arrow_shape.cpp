/*
 * Finds an arrow's parts purely by child position and returns whatever is there, so callers must
 * expect null members. Gaps go to the optional callback and do not stop the search where it can
 * still go on.
 */
#include "weapons/arrow_shape.hpp"

#include "engine/core/object.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/sprite.hpp"

namespace game {

arrow_shape resolve_arrow_shape(const engine::object& root, const shape_problem& problem) {
    auto report = [&](const std::string& path, const std::string& message) {
        if (problem) problem(path, message);
    };
    arrow_shape s;
    // head_part stays null on this path, so it has to return before the code below dereferences
    // it.
    if (root.child_count() < 2) {
        report("", "the arrow needs two children: the shaft and the head part");
        if (root.child_count() > 0) s.shaft = root.child(0);
        return s;
    }
    s.shaft = root.child(0);
    s.head_part = root.child(1);
    for (int k = 0; k < 2; ++k)
        if (!root.child(k)->get_component<engine::rigidbody>())
            report("/children/" + std::to_string(k), "needs a rigidbody");
    const engine::object& head = *s.head_part;
    if (head.child_count() > 0) s.effects = head.child(0);
    if (head.child_count() > 2) s.mask = head.child(2);
    for (std::size_t k = 0; k < 2; ++k) {
        // Sprite 0 is child 1 and sprite 1 is child 3; child 2 between them is the mask.
        int index = k == 0 ? 1 : 3;
        if (index < head.child_count())
            s.head_sprites[k] = head.child(index)->get_component<engine::sprite>();
    }
    if (head.child_count() < 4) {
        report("/children/1",
               "the head part needs its effects, two head sprites and the mask as children 0 to 3");
        // Returns here so that a head with too few children is reported once, not again for each
        // sprite.
        return s;
    }
    for (std::size_t k = 0; k < 2; ++k)
        if (!s.head_sprites[k])
            report("/children/1/children/" + std::to_string(k == 0 ? 1 : 3),
                   "a head sprite is missing");
    return s;
}

}  // namespace game
