/*
 * Fills the win panel through write(): refresh() reads the level's results from king and sends
 * each under its own key, so a value written from elsewhere takes the same path. init() has to run
 * first, as it collects the labels those writes change. The star count decides how many stars
 * show, while the level's flags, read separately from king, decide their names.
 */
#include "ui/form_win.hpp"

#include "engine/ui/ui_text.hpp"
#include "game/king.hpp"
#include "ui/form_toolTip.hpp"
#include "ui/screen_parts.hpp"

namespace game {

using namespace screen_parts;

void form_win::init() {
    engine::object& o = owner();
    earnText = label_under(o.find_child("coinsearnedvalue"));
    bonusText = label_under(o.find_child("bonusearnedvalue"));
    engine::object* stars = o.find_child("starts");
    start = engine::handle<engine::object>(stars);
    nextButton = engine::handle<engine::object>(o.find_child("nextbutv"));
    // A star absent from the scene leaves an empty handle, which write() skips.
    for (int i = 0; i < 3; ++i)
        starsTexts[static_cast<std::size_t>(i)] = stars && stars->child_count() > i
                                                      ? label_under(stars->child(i))
                                                      : engine::handle<engine::ui_text>{};
}

std::array<std::string, 3> form_win::star_labels(levelStars flags, int count) {
    std::array<std::string, 3> out;
    int left = static_cast<int>(flags);
    static constexpr std::pair<int, const char*> names[] = {
        {1, "survive"}, {2, "defend"}, {4, "accuracy"}};
    for (int i = 0; i < 3 && i < count; ++i) {
        // Each star takes the lowest flag left and clears it: flags 5 with count 2 give "survive",
        // then "accuracy"; with count 3 the third label stays empty.
        for (auto [bit, name] : names)
            if (left & bit) {
                out[static_cast<std::size_t>(i)] = name;
                left &= ~bit;
                break;
            }
    }
    return out;
}

void form_win::write(const std::string& key, const std::any& value) {
    if (key == "goldEarn") {
        set_text(earnText, form_toolTip::text_of(value));
    } else if (key == "goldBonus") {
        set_text(bonusText, form_toolTip::text_of(value));
    } else if (key == "stars") {
        // The value must be an int, since any_cast throws on another type.
        int count = std::any_cast<int>(value);
        auto labels = star_labels(king::currentLevelStars(), count);
        for (std::size_t i = 0; i < 3; ++i) {
            engine::ui_text* t = starsTexts[i].get();
            if (!t) continue;
            set_active(t->owner().parent(), static_cast<int>(i) < count);
            // A shown star with no flag left to name it keeps the text it already had.
            if (static_cast<int>(i) < count && !labels[i].empty()) t->text = labels[i];
        }
    }
}

void form_win::refresh() {
    write("goldEarn", king::goldEarned());
    write("goldBonus", king::currentLevelInfo() ? king::currentLevelInfo()->bonus : 0);
    write("stars", king::currentLevelStarCount());
    set_active(nextButton.get(), king::currentLevel() < king::maxLevels());
}

}  // namespace game
