#pragma once
// Where a weapon visual or an arrow sits on the hand that holds it: a local position and
// angle authored in its asset, applied when it is hung on the hand.

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace engine {
class object;
}

namespace game {

class meta_pivot : public engine::behaviour {
public:
    engine::vec2 m_localPos;
    float m_localRot = 0;  // degrees

    engine::vec2 localpos() const { return m_localPos; }
    float localrot() const { return m_localRot; }
    // Hangs the object on t with the authored pose. The local scale is kept, so the visual
    // takes the holder's size and mirroring.
    void parent(engine::object* t);
};

}  // namespace game
