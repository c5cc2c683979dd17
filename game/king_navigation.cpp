// Pause, focus, backgrounds and the navigation buttons of the menus.

#include <algorithm>

#include "contracts/data.hpp"
#include "engine/core/object.hpp"
#include "engine/log/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/time/clock.hpp"
#include "engine/time/random.hpp"
#include "game/backdrop.hpp"
#include "game/king.hpp"

namespace game {

void king::_pause() {
    // The scale is chosen from the flag before it flips: a paused game (true) gets 1 and runs
    // again, a running one gets 0.
    engine::time::set_scale(isPause() ? 1 : 0);
    isPause() = !isPause();
    timerPause() = 0;
    services::screens().refresh(screen::form_status);
}

void king::changeBackground() {
    // A selected background item wins over the stage's look; an entry holding a null pointer
    // counts as none selected.
    if (auto it = selectedSession().find(item_groups::background);
        it != selectedSession().end() && it->second) {
        applySession(*it->second);
        return;
    }
    engine::camera* cam = engine::camera::main();
    engine::object* backs = cam ? cam->owner().find_child("#backs") : nullptr;
    if (!backs || backs->child_count() == 0) return;
    // Each stage keeps one look, so a level always shows the same scenery.
    std::string_view look = stage_backdrop(currentLevel(), maxLevels());
    // Checked before the loop, which would otherwise switch off every backdrop when no child bears
    // the name.
    if (!backs->find_child(look)) {
        engine::log::error("no backdrop " + std::string(look));
        return;
    }
    for (int k = 0; k < backs->child_count(); ++k)
        backs->child(k)->set_active(backs->child(k)->name() == look);
}

void king::_play() {
    services::screens().keep_main_hidden();
    // std::clamp needs its upper bound not below the lower, hence the inner max. With 5 levels, an
    // unlocked level of 7 plays 5.
    playLevel(std::clamp(unlockedLevel(), 0, std::max(0, maxLevels())));
}

void king::_levels() { services::screens().show(screen::form_levels); }

// A result panel's buttons are a break: a due interstitial comes before the next level.
void king::_retry() {
    // Mid-level there is no result panel, so the restart skips the interstitial.
    if (isGameFinish())
        services::after_interstitial("result", [] { playLevel(currentLevel()); });
    else
        playLevel(currentLevel());
}

void king::_nextLeve() {
    services::after_interstitial("result", [] {
        services::screens().keep_main_hidden();
        playLevel(currentLevel() + 1);
    });
}

void king::_selectLevel(int i) {
    services::screens().keep_main_hidden();
    playLevel(i);
}

void king::_goToSelectLevels() {
    _selectLevel(0);
    _levels();
}

void king::_leftStage() { services::screens().write(screen::form_levels, "left", std::any{}); }

void king::_rightStage() { services::screens().write(screen::form_levels, "right", std::any{}); }

void king::_closeWindow() { services::screens().close_window(true); }

void king::_okEnemy() {
    services::screens().hide(screen::form_viewer);
    currentOpenedItem() = nullptr;
    // _pause() is a toggle, so it runs only if announceNewUnit() set this flag; otherwise closing
    // the viewer could stop a running game. Clearing the flag afterwards keeps a second press from
    // toggling again.
    if (isCurrentShowEnemyPausing()) _pause();
    isCurrentShowEnemyPausing() = false;
}

}  // namespace game
