#pragma once
// The win panel: gold earned in the level, the level's bonus, up to three stars named by what
// earned them, and the buttons to go on (next is hidden on the last level).

#include <array>

#include "contracts/level.hpp"
#include "engine/core/handle.hpp"
#include "ui/form.hpp"

namespace engine {
class ui_text;
}

namespace game {

class form_win : public form {
public:
    engine::handle<engine::ui_text> earnText;
    engine::handle<engine::ui_text> bonusText;
    engine::handle<engine::object> start;
    engine::handle<engine::object> nextButton;
    std::array<engine::handle<engine::ui_text>, 3> starsTexts;

    void init() override;
    void write(const std::string& key, const std::any& value) override;
    void refresh() override;

    // The labels of `count` stars earned with `flags`, lowest flag first; empty where no flag
    // is left to name a star.
    static std::array<std::string, 3> star_labels(levelStars flags, int count);
};

}  // namespace game
