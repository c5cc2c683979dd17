#pragma once
// What a player can read off the screen: the buttons in sight, where they are and what they
// say (their label, or the picture on an icon button). The built-in player decides from this
// alone.

#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/ui/ui_rect.hpp"

namespace engine {
class scene;
}

namespace game {

struct seen_button {
    std::string name;   // the label's text in lower case, else the icon's picture name
    engine::rect area;  // canvas units, cut to what is visible
    bool enabled = true;
    engine::vec2 centre() const { return area.centre(); }
};

// Every button drawn on screen now, topmost canvas first, in drawing order within one.
std::vector<seen_button> read_buttons(const engine::scene& s);

// The first enabled button of that name, or nullptr.
const seen_button* find_button(const std::vector<seen_button>& seen, const std::string& name);

}  // namespace game
