#pragma once

namespace game {

class trigger;

// What a trigger's receiver implements. The trigger hands itself over by type, so a receiver
// can never be told of a contact with the wrong kind of argument.
class trigger_receiver {
public:
    virtual void on_trigger(trigger& t) = 0;

protected:
    ~trigger_receiver() = default;
};

}  // namespace game
