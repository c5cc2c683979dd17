/*
 * Drives the reload indicator by sampling clips at computed times instead of playing them.
 * on_create() publishes the instance through current() and finds the animation; on_update() turns
 * the weapon's progress into a pose each frame.
 */
#include "ui/loading_progress.hpp"

#include <algorithm>

#include "contracts/data.hpp"
#include "contracts/weabon.hpp"
#include "engine/anim/clip_animation.hpp"
#include "engine/core/object.hpp"
#include "game/king.hpp"

namespace game {

loading_progress::pose loading_progress::pose_for(float p) {
    auto blend = [](float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.f, 1.f); };
    // On the kill clip, time 0 is in view and 1 is gone: p = 0.05 gives about 0.5 on the way in, p
    // = 1.05 about 0.5 on the way out.
    if (p < 1) return {blend(1, 0, p / 0.1f), p};
    return {blend(0, 1, (p - 1) / 0.1f), -1};
}

void loading_progress::on_create() {
    current() = engine::handle<loading_progress>(this);
    animation = engine::handle<engine::clip_animation>(
        owner().get_component_in_children<engine::clip_animation>(true));
}

void loading_progress::on_destroy() {
    // Another instance may have taken over current() by now, and its handle must stay.
    if (current().get() == this) current() = {};
}

void loading_progress::on_update() {
    engine::clip_animation* a = animation.get();
    if (!a) return;
    auto* w = dynamic_cast<icontrol_weabon*>(data::player_weabon().get());
    // Outside a level (the menu's archer) there is nothing to wait for: kept out of sight.
    if (!w || !king::isGame()) {
        a->sample("loading_progress kill", 1);
        return;
    }
    pose at = pose_for(w->loading_progress());
    a->sample("loading_progress kill", at.kill);
    if (at.fill >= 0) a->sample("loading_progress", at.fill);
}

}  // namespace game
