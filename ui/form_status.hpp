#pragma once
// The status bar over every screen: gold (flashing green when it rises, red when it falls),
// the level number, pause and quit, the shop button while paused, the kill progress and the
// castle's health (a bar that follows it every frame, with a pale trail showing what the last
// blows took).

#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/time/routine.hpp"
#include "ui/form.hpp"

namespace engine {
class ui_button;
class ui_image;
class ui_text;
}  // namespace engine

namespace game {

class ui_icon;

class form_status : public form {
public:
    static constexpr engine::color increaseColor{145 / 255.f, 1, 112 / 255.f, 1};
    static constexpr engine::color decreaseColor{1, 141 / 255.f, 141 / 255.f, 1};
    static constexpr float flash_seconds = 0.7f;

    engine::handle<engine::object> market;
    engine::handle<engine::ui_text> goldText;
    engine::handle<engine::ui_text> levelText;
    engine::handle<engine::object> quit;
    engine::handle<engine::object> pauseButton;  // child 0 of "pause": the image's object
    engine::handle<ui_icon> pauseImage;
    engine::handle<engine::object> progressParent;
    engine::handle<engine::ui_text> progressText;
    engine::handle<engine::ui_image> progressMove;
    // Shown over the play field while the game is paused, so a player sees why it stopped.
    engine::handle<engine::object> pausedPanel;
    engine::handle<engine::object> castleParent;
    engine::handle<engine::ui_image> castleFill, castleTrail;
    engine::routine_handle current_goldChange;
    bool flashing = false;

    void init() override;
    void write(const std::string& key, const std::any& value) override;
    void refresh() override;
    void on_update() override;

private:
    engine::routine goldChange(bool increase);
};

}  // namespace game
