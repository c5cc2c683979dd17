#pragma once
// Where an arrow is as physics flies it: the centre of mass of its two bodies.

#include "engine/physics/rigidbody.hpp"
#include "weapons/arrow.hpp"

namespace test_support {

inline engine::vec2 centre_of(const game::arrow& a) {
    float m = 0;
    engine::vec2 sum;
    for (auto& h : a.rbs) {
        sum += h->world_center_of_mass() * h->mass();
        m += h->mass();
    }
    return sum / m;
}

}  // namespace test_support
