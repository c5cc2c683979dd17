#pragma once
// What an arrow sounds like when it strikes this object or anything below it: flesh, wood,
// stone or earth. Put on the root of a unit or on the ground; the nearest one above the
// struck collider wins. An arrow whose ability has sounds of its own plays those instead.
// It is the unit's own data, so it lives with the units; the arrow reads it.

#include <string>

#include "engine/core/component.hpp"

namespace engine {
class object;
}

namespace game {

class hit_sound : public engine::component {
public:
    std::string sound;  // a pooled sound's name

    // The sound of the nearest hit_sound at or above `struck`, else `otherwise`.
    static std::string of(const engine::object& struck, const std::string& otherwise);
};

}  // namespace game
