#pragma once
// What a player can read off the screen: the buttons in sight, where they are and what they
// say (their label, or the picture on an icon button), and the words, numbers and pictures
// drawn around them. The built-in player decides from this alone.

#include <cstdint>
#include <optional>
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
    std::size_t drawn = 0;  // drawing order over all canvases: a higher one lies on top
    // What is drawn over the button after it, as a card shows its name, price and marks:
    // texts in lower case, pictures by name, in drawing order.
    std::vector<std::string> texts;
    std::vector<std::string> pictures;
    engine::vec2 centre() const { return area.centre(); }
    bool shows(const std::string& text_or_picture) const;
};

struct seen_mark {
    std::string what;  // a text in lower case, or a picture's name
    engine::rect area;
};

struct seen_screen {
    std::vector<seen_button> buttons;  // topmost canvas first, in drawing order within one
    std::vector<seen_mark> texts;      // every text in sight, on buttons or not
    std::vector<seen_mark> pictures;   // every picture in sight
};

seen_screen read_screen(const engine::scene& s);

// Reads the screen as read_screen does, again only when something a reading depends on has
// changed since the last one (a canvas, an object coming into or out of sight, a rect, a
// scale, a text, a colour's alpha, a button's state, an icon's picture): the built-in player
// looks at the screen every frame between levels and every few frames in a battle, and most
// looks find the same.
class screen_memo {
public:
    // Valid until the next call.
    const seen_screen& read(const engine::scene& s);
    // How many times the screen was actually read.
    long readings() const { return readings_; }

private:
    std::vector<std::uint64_t> last_, now_;
    seen_screen seen_;
    long readings_ = 0;
};

// Every button drawn on screen now, topmost canvas first, in drawing order within one.
std::vector<seen_button> read_buttons(const engine::scene& s);

// The first enabled button of that name, or nullptr.
const seen_button* find_button(const std::vector<seen_button>& seen, const std::string& name);

// The number written beside a coin, highest on the screen: the player's gold, which the top
// bar carries on every screen. Empty when no coin has a number beside it.
std::optional<int> gold_shown(const seen_screen& s);

// The whole text as a whole number ("300"), else empty.
std::optional<int> as_number(const std::string& text);

}  // namespace game
