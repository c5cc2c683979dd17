#pragma once
// The settings box: sound effects and music each switched on or off and turned up or down in
// steps of 10, and the aim guide. Every change is saved at once and takes effect at once. Shown
// from the main menu's and the pause screen's settings buttons; input also goes through write(key,
// value) with the keys "sound" and "music" (bool) and "sound_volume" and "music_volume" (int). The
// aim guide's row goes round by level (AUTO), always (ON) and never (OFF): key "guide" with
// the int of lesson::guide_mode.

#include <any>
#include <string>

#include "ui/form.hpp"

namespace game {

class form_settings : public form {
public:
    static constexpr int volume_step = 10;

    void init() override;
    std::any read(const std::string& key) override;
    void write(const std::string& key, const std::any& value) override;
    void refresh() override;
    void on_enable() override;

private:
    bool bound_ = false;
};

}  // namespace game
