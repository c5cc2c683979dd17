#pragma once
// What an object implements to carry the bodies that stick in it: a castle brick takes the
// arrows that hit it along when it falls out. The arrow hands each of its bodies over by type,
// so a receiver can never be given something that is not a body.

namespace engine {
class object;
class rigidbody;
}  // namespace engine

namespace game {

class stuck_body_receiver {
public:
    virtual void on_body_stuck(engine::rigidbody& body) = 0;

protected:
    ~stuck_body_receiver() = default;
};

// Tells every receiver among the components of `struck` (not its children or parents: the
// collider that was hit is the one that holds the body) that `body` stuck in it.
void tell_body_stuck(engine::object& struck, engine::rigidbody& body);

}  // namespace game
