#pragma once
// What a tap on something not open yet says. A locked level button or card takes no touches
// (and reads as disabled to anyone looking), so this, on the same object, takes the tap
// instead and puts in the tool tip what opens it. With nothing to say it takes no touches,
// and the button under it has them again.

#include <string>

#include "engine/ui/ui_element.hpp"

namespace engine {
class object;
}

namespace game {

class locked_tap : public engine::ui_element {
public:
    // Empty while the thing is open.
    std::string says;

    // The one on `o`, added the first time.
    static locked_tap& on(engine::object& o);

    bool catches_touch() const override { return !says.empty(); }
    void touch_began(const engine::ui_touch& t) override { held_ = t.inside; }
    void touch_ended(const engine::ui_touch& t) override;
    void touch_canceled() override { held_ = false; }

    // What the tool tip says of a level that is not open, and of a card that opens at a level.
    static std::string level_text(int level);
    static std::string opens_at_text(int level, const char* what_then);

private:
    bool held_ = false;
};

}  // namespace game
