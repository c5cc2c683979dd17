// Pause, focus, backgrounds and the navigation buttons of the menus.

#include <algorithm>

#include "engine/core/object.hpp"
#include "engine/render/camera.hpp"
#include "engine/time/clock.hpp"
#include "engine/time/random.hpp"
#include "game/data.hpp"
#include "game/king.hpp"
#include "ui/form.hpp"

namespace game {

namespace {
void write(screen s, const std::string& key) {
    if (form* f = king::screen_form(s)) f->write(key, std::any{});
}
}  // namespace

void king::_pause() {
    engine::time::set_scale(isPause ? 1 : 0);
    isPause = !isPause;
    timerPause = 0;
    if (form* status = screen_form(screen::form_status)) status->refresh();
}

void king::changeBackground() {
    if (auto it = selectedSession.find(item_groups::background);
        it != selectedSession.end() && it->second) {
        applySession(*it->second);
        return;
    }
    engine::camera* cam = engine::camera::main();
    engine::object* backs = cam ? cam->owner().find_child("#backs") : nullptr;
    if (!backs || backs->child_count() == 0) return;
    int chosen = engine::random::range(0, backs->child_count());
    for (int k = 0; k < backs->child_count(); ++k) backs->child(k)->set_active(k == chosen);
}

void king::_play() {
    form::forceDontShowMain = true;
    playLevel(std::clamp(unlockedLevel, 0, std::max(0, maxLevels)));
}

void king::_levels() {
    if (form* levels = screen_form(screen::form_levels)) levels->show();
}

void king::_retry() { playLevel(currentLevel); }

void king::_nextLeve() {
    form::forceDontShowMain = true;
    playLevel(currentLevel + 1);
}

void king::_selectLevel(int i) {
    form::forceDontShowMain = true;
    playLevel(i);
}

void king::_goToSelectLevels() {
    _selectLevel(0);
    _levels();
}

void king::_leftStage() { write(screen::form_levels, "left"); }

void king::_rightStage() { write(screen::form_levels, "right"); }

void king::_closeWindow() {
    if (form* w = form::window.get()) w->hide();
}

void king::_okEnemy() {
    if (form* viewer = screen_form(screen::form_viewer)) viewer->hide();
    currentOpenedItem = nullptr;
    if (isCurrentShowEnemyPausing) _pause();
    isCurrentShowEnemyPausing = false;
}

}  // namespace game
