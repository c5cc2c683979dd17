#include "units/stuck_body.hpp"

#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/object.hpp"

namespace game {

void tell_body_stuck(engine::object& struck, engine::rigidbody& body) {
    // A receiver may change the object's components while it is told.
    std::vector<engine::handle<engine::component>> list;
    for (const auto& c : struck.components())
        if (dynamic_cast<stuck_body_receiver*>(c.get())) list.emplace_back(c.get());
    for (auto& h : list)
        if (auto* c = h.get()) dynamic_cast<stuck_body_receiver*>(c)->on_body_stuck(body);
}

}  // namespace game
