#pragma once
// The first lesson, shown over the play field without words to read: until the first kill of
// level 1 a drawn hand loops touch, pull back and let go where the player shoots (stepping
// aside while the player holds a nocked arrow, and starting over after the release); while the
// bow is drawn a short dotted guide shows the first stretch of the arrow's flight, from the
// very launch the release will use. The guide is strongest on level 1 and fades out by
// level 4, unless the player switched it on or off in the settings.

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"

namespace engine {
class object;
class sprite;
class ui_rect;
class ui_image;
class ui_text;
}  // namespace engine

namespace game {

class bow;
class ui_icon;

class lesson : public engine::behaviour {
public:
    // The guide's setting in the saved store: 0 off, 1 on, anything else (or none) by level.
    static constexpr const char* key_guide = "lesson_guide";
    enum class guide_mode : int { off = 0, on = 1, by_level = 2 };
    static constexpr int guide_last_level = 3;  // the last level it shows on by itself
    static constexpr int guide_dots = 9;
    static constexpr int steps_between_dots = 2;  // physics steps of flight from dot to dot
    static constexpr float hand_period = 2.6f;    // seconds of one touch, pull and release

    static guide_mode guide_setting();
    static void set_guide_setting(guide_mode m);
    // 0 (not shown) to 1 (full) for a level under a setting.
    static float guide_strength(int level, guide_mode m);
    // The hand shows while level 1 is played, undecided, and nothing has been killed yet.
    static bool hand_wanted();

    // Where the drawn hand touches down, in canvas units from the anchor's point, and how
    // far it pulls back.
    engine::vec2 touch_point{430, -10};
    engine::vec2 pull{-170, -110};

    // The guide's dots (world objects, made once), for anyone checking what is drawn.
    const std::vector<engine::handle<engine::sprite>>& dots() const { return dots_; }
    bool guide_shown() const { return guide_on_; }

    void on_start() override;
    void on_late_update() override;

private:
    void animate_hand(float t);
    void show_guide(bow* b);

    engine::handle<engine::object> hand_root_, hand_, ring_;
    engine::handle<engine::object> guide_root_;
    std::vector<engine::handle<engine::sprite>> dots_, rims_;
    float clock_ = 0;
    bool hand_on_ = false, guide_on_ = false;
};

}  // namespace game
